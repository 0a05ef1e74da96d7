// The Win32 toolkit with real controls and real system messages: which
// messages become which events, and which do not.
//
// Each test posts the messages a user's action would cause, then a marker
// (a menu command no gadget uses) and collects the events up to the marker.
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shlobj.h>
#include <commctrl.h>
#undef CreateFont  // the toolkit's own operation of that name

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system.h"
#include "platform/toolkit.h"
#include "platform/win32/toolkit/state.h"
#include "toolkit_contract/toolkit_contract.h"

namespace tk = quillbox::toolkit;
using quillbox::Text;

namespace {

constexpr int kMarker = 999;
constexpr int kPlaceButton = 3, kPlacesCombo = 2, kKeepCheck = 4, kNameField = 5, kActionButton = 7;
constexpr int kToggle = 11, kCommandPanel = 12, kLocateButton = 17, kViewerPanel = 13;
constexpr int kDefaultOption = 18, kExplorerOption = 19, kOtherOption = 20, kCaption = 1000;
constexpr int kPositionPanel = 14, kRememberCheck = 22, kBlankLabel = 1002;

struct Seen {
  tk::EventType type;
  int gadget;
  tk::GadgetEventKind kind;
  int id;
  bool operator==(const Seen& other) const {
    return type == other.type && gadget == other.gadget && kind == other.kind && id == other.id;
  }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "{type " << static_cast<int>(seen.type) << ", gadget " << seen.gadget << ", kind "
             << quillbox::contract::KindName(seen.kind) << ", id " << seen.id << "}";
}

Seen GadgetSeen(int gadget, tk::GadgetEventKind kind) { return {tk::EventType::kGadget, gadget, kind, 0}; }
Seen MenuSeen(int id) { return {tk::EventType::kMenu, 0, {}, id}; }
Seen TypeSeen(tk::EventType type, int gadget = 0) { return {type, gadget, {}, 0}; }

// Window() finds the window by this title, so no other top-level window should bear it while the
// tests run.
const Text kTitle = u"Quillbox toolkit test ";

class ToolkitTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    ASSERT_TRUE(tk::InitialiseToolkit());
    tk::CreateFont(tk::FontRole::kNormal, 8, false);
    tk::CreateFont(tk::FontRole::kBold, 8, true);
    tk::CreateFont(tk::FontRole::kSymbol, 9, false);
    ASSERT_TRUE(tk::OpenMainWindow({kTitle, 380, 125, {40, 40}}));
    tk::AcceptDroppedFiles();
    tk::SetDefaultFont(tk::FontRole::kNormal);
    using K = tk::GadgetKind;
    const tk::GadgetSpec gadgets[] = {
        {kPlaceButton, K::kButton, 0, 10, 15, 60, 24, u"Place"},
        {kPlacesCombo, K::kDropDownList, 0, 75, 15, 295, 24, u""},
        {kKeepCheck, K::kCheckBox, 0, 75, 40, 147, 22, u" Keep"},
        {kCaption, K::kCentredText, 0, 10, 71, 60, 22, u"Name"},
        {kNameField, K::kStringField, 0, 75, 68, 122, 24, u".zip"},
        {kActionButton, K::kButton, 0, 222, 68, 147, 24, u"Create"},
        {kBlankLabel, K::kCentredText, 0, 75, 96, 141, 20, u""},
        {kToggle, K::kClickableText, 0, 0, 110, 50, 15, tk::kGlyphDown},
        {kCommandPanel, K::kPanel, 0, 10, 132, 360, 28, u""},
        {kLocateButton, K::kButton, kCommandPanel, 338, 3, 20, 22, tk::kGlyphRight},
        {kViewerPanel, K::kPanel, 0, 10, 161, 360, 28, u""},
        {kDefaultOption, K::kOptionButton, kViewerPanel, 95, 5, 70, 22, u"Default"},
        {kExplorerOption, K::kOptionButton, kViewerPanel, 170, 5, 70, 22, u"Explorer"},
        {kOtherOption, K::kOptionButton, kViewerPanel, 245, 5, 70, 22, u"Other.."},
        {kPositionPanel, K::kPanel, 0, 10, 191, 360, 30, u""},
        {kRememberCheck, K::kCheckBox, kPositionPanel, 10, 3, 330, 22, u"Remember"},
    };
    for (const tk::GadgetSpec& def : gadgets) tk::CreateGadget(def);
    tk::SetGadgetFont(kToggle, tk::FontRole::kSymbol);
    // Below the fold of the window that is not shown yet.
    tk::SetGadgetText(kRememberCheck, u"Remember position");
    tk::SetCheck(kRememberCheck, true);
    tk::SetGadgetFont(kRememberCheck, tk::FontRole::kBold);
    tk::SetClientSizeBounds(380, 125, 258);
    tk::AddShortcut(tk::Key::kReturn, 7);
    tk::AddShortcut(tk::Key::kEscape, 8);
    const HWND window = tk::win32::State().window;
    const auto made = [window] {
      return std::make_pair(GetDlgItem(window, kBlankLabel) != nullptr, GetDlgItem(window, kPositionPanel) != nullptr);
    };
    toggleMadeBeforeShowing_ = GetDlgItem(window, kToggle) != nullptr;
    made_[0] = made();
    tk::ShowMainWindow();
    made_[1] = made();
    droppedAfterShowing_ = DroppedListHeight();
    // A timer's message comes only once the queue is empty, after the loop's first idle moment.
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
      KillTimer(nullptr, timer);
      PostMessageW(tk::win32::State().window, WM_COMMAND, MAKEWPARAM(kMarker, 0), 0);
    });
    for (int guard = 0; guard < 1000; ++guard) {
      const tk::Event event = tk::WaitEvent();
      if (event.type == tk::EventType::kMenu && event.id == kMarker) break;
    }
    made_[2] = made();
    tk::SetHandCursor(kToggle);
  }
  static void TearDownTestSuite() { tk::ReleaseToolkit(); }

  // Gives every test the same start: the small window, three places with the first selected, and
  // the focus on the place button. If the suite's set-up failed, the missing window stops the test
  // here.
  void SetUp() override {
    ASSERT_NE(Window(), nullptr);
    tk::SetClientHeight(125);
    tk::ClearList(kPlacesCombo);
    for (const char16_t* item : {u"C:\\one\\", u"C:\\two\\", u"C:\\three\\"}) tk::AppendListItem(kPlacesCombo, item);
    tk::SelectListItem(kPlacesCombo, 0);
    SetFocus(Control(kPlaceButton));
    Collect();  // whatever the set-up itself raised
  }

  // Whether the blank label and a panel below the fold were made before the
  // window showed, right after, and after the event loop's first idle moment;
  // whether the toggle after the blank label was made before the window showed.
  static inline std::pair<bool, bool> made_[3];
  static inline bool toggleMadeBeforeShowing_ = false;
  static inline int droppedAfterShowing_ = 0;  // the places list's room for its list once the window showed

  // The height the places list's list drops down to, as the control reports it.
  static int DroppedListHeight() {
    RECT rect = {};
    SendMessageW(Control(kPlacesCombo), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect.bottom - rect.top;
  }

  static HWND Window() { return reinterpret_cast<HWND>(tk::FindTopLevelWindow(kTitle)); }
  static HWND Control(int gadget) {
    // GetDlgItem looks at direct children only, so a gadget inside a panel is found by asking the
    // panels in turn.
    HWND handle = GetDlgItem(Window(), gadget);
    for (int panel : {kCommandPanel, kViewerPanel, kPositionPanel}) {
      if (handle == nullptr) handle = GetDlgItem(GetDlgItem(Window(), panel), gadget);
    }
    return handle;
  }

  // The events up to the marker, posted behind whatever the test posted.
  static std::vector<Seen> Collect(std::vector<tk::Event>* all = nullptr) {
    // Posted messages keep their order, so the marker is read only after everything the test
    // posted before it.
    PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(kMarker, 0), 0);
    std::vector<Seen> seen;
    // The limit ends the loop when events keep coming and the marker does not, so that the
    // comparison fails instead of the test running on.
    for (int guard = 0; guard < 1000; ++guard) {
      tk::Event event = tk::WaitEvent();
      if (event.type == tk::EventType::kMenu && event.id == kMarker) break;
      seen.push_back({event.type, event.gadget, event.kind, event.id});
      if (all) all->push_back(event);
    }
    return seen;
  }

  // The key goes down with a repeat count of 1; on release the two top bits say that it was down
  // and is now going up. Posting does not change the keyboard state, so a held Shift has to be set
  // separately.
  static void PostKey(HWND target, WPARAM key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  }

  static void PostClick(HWND target, bool twice = false) {
    const LPARAM at = MAKELPARAM(4, 4);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(target, WM_LBUTTONUP, 0, at);
    // In a real double click the system sends WM_LBUTTONDBLCLK in place of the second press.
    // Posted messages are not converted in this way, so the sequence is written out: down, up,
    // double click, up.
    if (twice) {
      PostMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      PostMessageW(target, WM_LBUTTONUP, 0, at);
    }
  }
};

TEST_F(ToolkitTest, ReturnAndEscapeAreShortcutsWhateverHasTheFocus) {
  struct Case {
    int focus;
    WPARAM key;
    int id;
  };
  const Case cases[] = {
      {kNameField, VK_RETURN, 7},    {kPlacesCombo, VK_RETURN, 7}, {kPlaceButton, VK_RETURN, 7},
      {kLocateButton, VK_RETURN, 7}, {kNameField, VK_ESCAPE, 8},   {kKeepCheck, VK_ESCAPE, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    SetFocus(Control(c.focus));
    Collect();
    PostKey(GetFocus(), c.key);
    EXPECT_EQ(Collect(), std::vector<Seen>{MenuSeen(c.id)});
  }
}

// The system's own focus notifications come first, each before the field's own kind.
TEST_F(ToolkitTest, FocusMovesOfTheStringFieldRaiseItsFocusKinds) {
  tk::FocusGadget(kNameField);
  EXPECT_EQ(Collect(), (std::vector<Seen>{GadgetSeen(kNameField, tk::GadgetEventKind::kFocusGained),
                                          GadgetSeen(kNameField, tk::GadgetEventKind::kOwnFocusGained)}));
  tk::FocusGadget(kPlaceButton);
  EXPECT_EQ(Collect(), (std::vector<Seen>{GadgetSeen(kNameField, tk::GadgetEventKind::kFocusLost),
                                          GadgetSeen(kNameField, tk::GadgetEventKind::kOwnFocusLost)}));
}

// Closed it is as high as asked; the room for its list below is there from
// the moment the window shows (a list of the first frame is made without it).
TEST_F(ToolkitTest, ClosedDropDownListIsTwentyFourPixelsHigh) {
  tk::Rect rect = tk::GadgetScreenRect(kPlacesCombo);
  EXPECT_EQ(rect.bottom - rect.top, 24);
  tk::MoveGadget(kPlacesCombo, tk::kUnchanged, tk::kUnchanged, 200, 24);
  rect = tk::GadgetScreenRect(kPlacesCombo);
  EXPECT_EQ(rect.bottom - rect.top, 24);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_GE(DroppedListHeight(), 200);
  EXPECT_EQ(droppedAfterShowing_, DroppedListHeight());
  tk::MoveGadget(kPlacesCombo, tk::kUnchanged, tk::kUnchanged, 295, 24);
}

TEST_F(ToolkitTest, ClicksAreReportedByTheGadgetsThatTakeThem) {
  struct Case {
    int gadget;
    bool twice;
    std::vector<Seen> expected;
  };
  const Case cases[] = {
      {kLocateButton, false, {GadgetSeen(kLocateButton, tk::GadgetEventKind::kClicked)}},  // inside a panel
      {kCaption, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gadget);
    PostClick(Control(c.gadget), c.twice);
    EXPECT_EQ(Collect(), c.expected);
  }
}

TEST_F(ToolkitTest, ClientHeightStaysWithinItsBoundsAndKeepsWidthAndPosition) {
  const tk::Point before = tk::OuterPosition();
  const int width = tk::ClientWidth();
  struct Case {
    int asked;
    int expected;
  };
  // 258 is the upper bound itself and 136 lies between the bounds; 400 is cut to 258, and 50 is
  // raised to 125.
  for (const Case& c : {Case{258, 258}, Case{136, 136}, Case{400, 258}, Case{50, 125}}) {
    tk::SetClientHeight(c.asked);
    EXPECT_EQ(tk::ClientHeight(), c.expected) << c.asked;
  }
  EXPECT_EQ(tk::ClientWidth(), width);
  EXPECT_EQ(tk::OuterPosition().x, before.x);
  EXPECT_EQ(tk::OuterPosition().y, before.y);
  // The last case left the client height at 125, so the real window has to measure exactly what
  // the toolkit computes for a client area of 380 by 125.
  const tk::Size outer = tk::OuterSizeForClient(380, 125);
  RECT rect = {};
  GetWindowRect(Window(), &rect);
  EXPECT_EQ(rect.right - rect.left, outer.width);
  EXPECT_EQ(rect.bottom - rect.top, outer.height);
  Collect();
}

TEST_F(ToolkitTest, RightButtonOverAControlNamesItsGadget) {
  struct Case {
    HWND target;
    Seen expected;
  };
  // The window's own background is no gadget: there the same message gives a plain kOther event
  // with gadget 0.
  const Case cases[] = {
      {Control(kPlacesCombo), TypeSeen(tk::EventType::kRightButtonUp, kPlacesCombo)},
      {Control(kLocateButton), TypeSeen(tk::EventType::kRightButtonUp, kLocateButton)},
      {Window(), TypeSeen(tk::EventType::kOther)},
  };
  for (const Case& c : cases) {
    PostMessageW(c.target, WM_RBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(Collect(), std::vector<Seen>{c.expected});
  }
}

// A drop as the shell makes it: a DROPFILES block in global memory of this process.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  // Starts at 1 for the extra null that ends the list. Two paths of 4 characters need 1 + 5 + 5 =
  // 11.
  std::size_t characters = 1;
  for (const std::wstring& path : paths) characters += path.size() + 1;
  const SIZE_T bytes = sizeof(DROPFILES) + characters * sizeof(wchar_t);
  // The zeroed memory supplies the terminators: the copy below writes the characters of a path
  // only, and the step of size + 1 leaves a null behind it.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset of the names is in bytes from the start of the block.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
  for (const std::wstring& path : paths) {
    path.copy(names, path.size());
    names += path.size() + 1;
  }
  GlobalUnlock(memory);
  // The handle is returned, not the locked pointer. The block travels with the message and is not
  // freed here, so each target in the test gets a new one.
  return static_cast<HDROP>(memory);
}

TEST_F(ToolkitTest, FilesDroppedOnTheWindowOrAnyControlArriveWholeAndInOrder) {
  // 3 + 300 + 12 = 315 characters, more than MAX_PATH (260), so a buffer of the usual fixed size
  // would cut the name.
  const std::wstring longPath = L"C:\\" + std::wstring(300, L'x') + L"\\archive.zip";
  const std::vector<std::wstring> paths = {L"C:\\first folder\\", longPath, L"C:\\third.txt"};
  for (HWND target : {Window(), Control(kNameField), Control(kLocateButton)}) {
    PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
    std::vector<tk::Event> events;
    // A drop of three files is one event that carries all the names. The assertion also guards the
    // access to events[0] below.
    ASSERT_EQ(Collect(&events), std::vector<Seen>{TypeSeen(tk::EventType::kFilesDropped)});
    ASSERT_EQ(events[0].files.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // wchar_t is 16 bits wide on Windows, so the same units can be read as char16_t.
      EXPECT_EQ(events[0].files[i], Text(reinterpret_cast<const char16_t*>(paths[i].c_str())));
    }
  }
}

TEST_F(ToolkitTest, TabMovesTheFocusInCreationOrderAndShiftTabBack) {
  SetFocus(Control(kPlaceButton));
  Collect();
  PostKey(GetFocus(), VK_TAB);
  Collect();
  EXPECT_EQ(GetFocus(), Control(kPlacesCombo));
  PostKey(GetFocus(), VK_TAB);
  Collect();
  EXPECT_EQ(GetFocus(), Control(kKeepCheck));

  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // The high bit marks Shift as held in this thread's key state. It has to stay set until Collect
  // has processed the posted Tab, and is cleared afterwards so that later keys are not read with
  // Shift.
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  PostKey(GetFocus(), VK_TAB);
  Collect();
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(GetFocus(), Control(kPlacesCombo));
}

// A gadget below the fold is made only after the window's first paint, with
// what the program set on it before, and in its place in the Tab order.
TEST_F(ToolkitTest, AGadgetBelowTheFoldKeepsWhatWasSetOnItBeforeTheWindowShowed) {
  const HWND remember = Control(kRememberCheck);
  ASSERT_NE(remember, nullptr);
  wchar_t text[32] = {};
  GetWindowTextW(remember, text, 32);
  EXPECT_EQ(std::wstring(text), L"Remember position");
  EXPECT_EQ(SendMessageW(remember, BM_GETCHECK, 0, 0), BST_CHECKED);
  LOGFONTW font = {};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(remember, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  // From the gadget created just before it, Tab has to reach the check box; from there, as the
  // last one, it wraps round to the place button. Made late but put at the wrong place in the
  // order, it would fail here.
  SetFocus(Control(kOtherOption));
  Collect();
  PostKey(GetFocus(), VK_TAB);
  Collect();
  EXPECT_EQ(GetFocus(), remember);
  PostKey(GetFocus(), VK_TAB);
  Collect();
  EXPECT_EQ(GetFocus(), Control(kPlaceButton));
}

// What the first frame does not need, a text without words among it, is
// made once the event loop is first idle after the first paint; the blank
// text in its place among the gadgets (the order screen readers read), the
// gadgets after it made at once all the same.
TEST_F(ToolkitTest, WhatTheFirstFrameDoesNotShowIsMadeWhenTheLoopIsFirstIdle) {
  const auto none = std::make_pair(false, false);
  EXPECT_EQ(made_[0], none);
  EXPECT_EQ(made_[1], none);
  EXPECT_EQ(made_[2], std::make_pair(true, true));
  EXPECT_TRUE(toggleMadeBeforeShowing_);
  const HWND blank = Control(kBlankLabel);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(GetWindow(Control(kActionButton), GW_HWNDNEXT), blank);
  EXPECT_EQ(GetWindow(blank, GW_HWNDNEXT), Control(kToggle));
  tk::SetGadgetText(kBlankLabel, u"3 items");
  wchar_t text[16] = {};
  GetWindowTextW(blank, text, 16);
  EXPECT_EQ(std::wstring(text), L"3 items");
  tk::SetGadgetText(kBlankLabel, u"");
}

TEST_F(ToolkitTest, PopupMenuChoiceArrivesAsAMenuEvent) {
  // The ids 9 and 10 differ from the shortcut ids 7 and 8, so the event at the end can only come
  // from the menu.
  const tk::MenuHandle menu = tk::CreatePopupMenu();
  ASSERT_NE(menu, 0);
  tk::AppendMenuItem(menu, 9, u"Remove from list");
  tk::AppendMenuItem(menu, 10, u"Open Explorer window");
  EXPECT_EQ(tk::MenuItemText(menu, 10), u"Open Explorer window");
  // An id the menu does not hold reads as empty text, and so does any item once the menu is
  // destroyed, as the last line of the test checks.
  EXPECT_EQ(tk::MenuItemText(menu, 11), u"");
  // The menu's own loop reads these keys: the first item, chosen.
  PostKey(Window(), VK_DOWN);
  PostKey(Window(), VK_RETURN);
  // Should the menu not take them, it is closed rather than left open.
  SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
  // The menu runs its own message loop and returns only once it is closed, which is why the keys
  // are posted beforehand. The point 0, 24 is just under the closed list, which is 24 pixels high.
  tk::ShowPopupMenu(menu, tk::ClientToScreen(kPlacesCombo, {0, 24}));
  EXPECT_EQ(Collect(), std::vector<Seen>{MenuSeen(9)});
  tk::DestroyPopupMenu(menu);
  EXPECT_EQ(tk::MenuItemText(menu, 10), u"");
}

// The bar of a pack: measured, moving, hidden; and the taskbar button's
// progress, read back as the toolkit handed it to the taskbar and as the
// taskbar took it.
TEST_F(ToolkitTest, TheProgressBarAndTheTaskbarButtonShowHowFarThePackIs) {
  constexpr int kBar = 1004;
  tk::CreateGadget({kBar, tk::GadgetKind::kProgressBar, 0, 222, 97, 147, 9, u""});
  const HWND bar = Control(kBar);
  ASSERT_NE(bar, nullptr);
  wchar_t name[64] = {};
  GetClassNameW(bar, name, 64);
  EXPECT_EQ(std::wstring(name), PROGRESS_CLASSW);
  tk::SetProgress(kBar, 42);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 42);
  EXPECT_EQ(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
  tk::SetProgress(kBar, tk::kMovingProgress);
  EXPECT_NE(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
  tk::SetProgress(kBar, 70);
  EXPECT_EQ(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 70);
  tk::ShowGadget(kBar, false);
  EXPECT_FALSE(IsWindowVisible(bar));
  tk::ShowGadget(kBar, true);
  EXPECT_TRUE(IsWindowVisible(bar));
  tk::ShowGadget(kBar, false);

  const struct {
    tk::TaskbarProgress state;
    int percent;
  } steps[] = {
      {tk::TaskbarProgress::kNormal, 42}, {tk::TaskbarProgress::kPaused, 60}, {tk::TaskbarProgress::kError, 60},
      {tk::TaskbarProgress::kMoving, 0},  {tk::TaskbarProgress::kNone, 0},
  };
  const auto& state = tk::win32::State();
  for (const auto& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.state));
    tk::ShowTaskbarProgress(step.state, step.percent);
    EXPECT_EQ(state.taskbarState, step.state);
    EXPECT_EQ(state.taskbarPercent, step.percent);
    ASSERT_NE(state.taskbar, nullptr) << "the system gives no ITaskbarList3";
    EXPECT_TRUE(state.taskbarApplied) << "the taskbar refused the progress";
  }
}

TEST_F(ToolkitTest, TooltipIsReplacedBySettingItAgain) {
  tk::SetTooltip(kPlaceButton, u"Browse");
  tk::SetTooltip(kPlaceButton, u"Browse again");
  HWND tips = nullptr;
  // The tooltip control is a popup, not a child, so it is looked for among the thread's top-level
  // windows. The callback cannot capture anything and hands the result back through the LPARAM.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring(name) == TOOLTIPS_CLASSW) *reinterpret_cast<HWND*>(found) = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tips));
  ASSERT_NE(tips, nullptr);
  // Two calls for one gadget must leave one tool. The count covers the whole window, so no test
  // that gives another gadget a tooltip may run before this one.
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
  wchar_t text[80] = {};
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = Window();
  // The tool is identified by its owner window together with the control's handle; both must match
  // what the toolkit registered, or no text comes back.
  tool.uId = reinterpret_cast<UINT_PTR>(Control(kPlaceButton));
  tool.lpszText = text;
  SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::wstring(text), L"Browse again");
}

// The font a control draws with, as its pixel height.
LOGFONTW FontOf(HWND control) {
  LOGFONTW font = {};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

LONG FontHeight(HWND control) { return FontOf(control).lfHeight; }

// What the system sends when the window is dragged onto a screen of another
// DPI: the new DPI and the window rectangle it suggests there.
void MoveToScreenOf(HWND window, UINT dpi, const RECT& suggested) {
  // Sent, not posted, so the window has dealt with the change when this returns. Both words of the
  // first parameter carry the DPI, horizontal and vertical.
  SendMessageW(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST_F(ToolkitTest, OnAScreenOfAnotherDpiTheWindowTakesTheSuggestedSizeAndFontsAreMadeForIt) {
  const UINT dpi = static_cast<UINT>(tk::DisplayScale() * 96 + 0.5);
  RECT before = {};
  GetWindowRect(Window(), &before);
  const RECT suggested = {before.left + 10, before.top + 5, before.left + 10 + (before.right - before.left) * 3 / 2,
                          before.top + 5 + (before.bottom - before.top) * 3 / 2};
  MoveToScreenOf(Window(), dpi * 3 / 2, suggested);
  EXPECT_EQ(Collect(), (std::vector<Seen>{TypeSeen(tk::EventType::kScaleChanged), TypeSeen(tk::EventType::kSized)}));
  EXPECT_DOUBLE_EQ(tk::DisplayScale(), dpi * 3 / 2 / 96.0);
  RECT now = {};
  GetWindowRect(Window(), &now);
  // The old bounds, carried over to the new DPI, do not hold the window back.
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.top, suggested.top);
  EXPECT_EQ(now.right, suggested.right);
  EXPECT_EQ(now.bottom, suggested.bottom);

  // A font made again is made for the new DPI and taken by its gadgets at once.
  const LONG normalBefore = FontHeight(Control(kPlaceButton));
  tk::CreateFont(tk::FontRole::kNormal, 8, false);
  tk::CreateFont(tk::FontRole::kSymbol, 9, false);
  EXPECT_EQ(FontHeight(Control(kPlaceButton)), -MulDiv(8, static_cast<int>(dpi * 3 / 2), 72));
  EXPECT_EQ(FontHeight(Control(kToggle)), -MulDiv(9, static_cast<int>(dpi * 3 / 2), 72));
  EXPECT_NE(FontHeight(Control(kPlaceButton)), normalBefore);

  // Back, for the tests that follow.
  MoveToScreenOf(Window(), dpi, before);
  tk::CreateFont(tk::FontRole::kNormal, 8, false);
  tk::CreateFont(tk::FontRole::kSymbol, 9, false);
  tk::SetClientSizeBounds(380, 125, 258);
  Collect();
  EXPECT_EQ(FontHeight(Control(kPlaceButton)), normalBefore);
  EXPECT_EQ(tk::ClientWidth(), 380);
}

// The window owns its tooltips, a topmost popup made once it is shown:
// shown, and made topmost as the program does, it is always on top, and
// stays so when tips are added.
// The folder requester is the file dialog choosing folders (IFileOpenDialog
// with FOS_PICKFOLDERS), not the old "Browse for Folder"; the folder typed
// into it comes back whole, as a place.
TEST_F(ToolkitTest, TheFolderRequesterIsTheFileDialogChoosingFolders) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("quillbox-folder-" + std::to_string(GetCurrentProcessId())) /
                                       "the chosen folder";
  std::filesystem::create_directories(folder);
  const std::wstring title = L"Pick the folder";
  std::atomic<bool> found{false}, folderView{false};
  std::thread user([&] {
    HWND dialog = nullptr;
    for (int i = 0; i < 200 && dialog == nullptr; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      HWND candidate = FindWindowW(L"#32770", title.c_str());
      if (candidate != nullptr && IsWindowVisible(candidate)) dialog = candidate;
    }
    if (dialog == nullptr) return;
    found = true;
    struct Controls {
      HWND edit = nullptr;
      bool folderView = false;
    } controls;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM into) {
          auto* seen = reinterpret_cast<Controls*>(into);
          wchar_t kind[64] = {};
          GetClassNameW(child, kind, 64);
          if (std::wstring(kind) == L"SHELLDLL_DefView") seen->folderView = true;
          if (seen->edit == nullptr && std::wstring(kind) == L"Edit" && IsWindowVisible(child)) seen->edit = child;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    folderView = controls.folderView;
    HWND edit = controls.edit;
    if (edit != nullptr) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.wstring().c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(edit != nullptr ? IDOK : IDCANCEL, BN_CLICKED), 0);
  });
  const tk::RequesterResult chosen =
      tk::FolderRequester(std::u16string(title.begin(), title.end()), folder.parent_path().u16string() + u"\\");
  user.join();
  ASSERT_TRUE(found) << "no folder requester titled as asked";
  // A folder's contents shown as the file dialog shows them, which "Browse
  // for Folder" (a tree of folders alone) never does.
  EXPECT_TRUE(folderView) << "not the file dialog";
  EXPECT_EQ(chosen.outcome, tk::RequesterOutcome::kChosen);
  EXPECT_EQ(chosen.path, folder.u16string() + u"\\");
  std::error_code ignored;
  std::filesystem::remove_all(folder.parent_path(), ignored);
}

// The open-file requester offers the start path's file part only when it is
// an acceptable name; GetOpenFileNameW refuses to open on one it cannot take
// (a hand-edited ZipViewer ending in a quote), so that one opens without it.
TEST_F(ToolkitTest, TheOpenFileRequesterOffersOnlyAnAcceptableStartName) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quillbox-open-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const struct {
    std::u16string name;
    std::wstring offered;
  } cases[] = {{u"viewer.exe", L"viewer.exe"}, {u"viewer.exe\"", L""}, {u"a|b.exe", L""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    const std::wstring title = L"Pick the viewer";
    std::atomic<bool> found{false};
    std::wstring shown;
    std::thread user([&] {
      HWND dialog = nullptr;
      for (int i = 0; i < 200 && dialog == nullptr; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        HWND candidate = FindWindowW(L"#32770", title.c_str());
        if (candidate != nullptr && IsWindowVisible(candidate)) dialog = candidate;
      }
      if (dialog == nullptr) return;
      found = true;
      HWND edit = nullptr;
      EnumChildWindows(
          dialog,
          [](HWND child, LPARAM into) {
            wchar_t kind[64] = {};
            GetClassNameW(child, kind, 64);
            HWND& first = *reinterpret_cast<HWND*>(into);
            if (first == nullptr && std::wstring(kind) == L"Edit" && IsWindowVisible(child)) first = child;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&edit));
      if (edit != nullptr) {
        wchar_t text[512] = {};
        GetWindowTextW(edit, text, 512);
        shown = text;
      }
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const tk::RequesterResult answer = tk::OpenFileRequester(std::u16string(title.begin(), title.end()),
                                                             folder.u16string() + u"\\" + c.name, u"Programs|*.exe");
    user.join();
    ASSERT_TRUE(found) << "the requester did not open";
    EXPECT_EQ(shown, c.offered);
    EXPECT_EQ(answer.outcome, tk::RequesterOutcome::kCancelled);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// The window owns its tooltips, a topmost popup made once it is shown:
// shown, and made topmost as the program does, it is always on top, and
// stays so when tips are added.
TEST_F(ToolkitTest, TheShownWindowIsAlwaysOnTop) {
  // Reads the style from the window at each call, since the question is whether later operations
  // take it away.
  const auto Topmost = [] { return (GetWindowLongPtrW(Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_TRUE(IsWindowVisible(Window()));
  EXPECT_TRUE(Topmost());
  tk::MakeTopmost();
  EXPECT_TRUE(Topmost());
  tk::SetTooltip(kNameField, u"Archive name");
  tk::SetClientHeight(258);
  Collect();
  EXPECT_TRUE(Topmost());
}

// How many dark pixels each row (or column) of a control's face holds, inside
// a border of 3 pixels; rows without any are left out.
std::vector<int> DarkPixels(HWND control, bool rows) {
  // Paints at once, so the pixels read below show the current text and font and not an earlier
  // state.
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT client = {};
  GetClientRect(control, &client);
  HDC dc = GetDC(control);
  std::vector<int> counts(static_cast<std::size_t>(rows ? client.bottom : client.right), 0);
  for (int y = 3; y < client.bottom - 3; ++y) {
    for (int x = 3; x < client.right - 3; ++x) {
      const COLORREF colour = GetPixel(dc, x, y);
      // The three channels add up to 765 at most; below 150 they average under 50, which counts
      // black glyphs but not a grey face. CLR_INVALID comes back for a pixel that cannot be read,
      // such as one outside the visible area.
      if (colour != CLR_INVALID && GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 150) {
        ++counts[static_cast<std::size_t>(rows ? y : x)];
      }
    }
  }
  ReleaseDC(control, dc);
  std::vector<int> lines;
  for (int count : counts) {
    if (count > 0) lines.push_back(count);
  }
  return lines;
}

// A triangle whose lines narrow from its base to its tip, the base first or last.
bool IsTriangle(const std::vector<int>& lines, bool baseFirst) {
  // Neighbouring lines may be equal, because a slope drawn in pixels has steps, but the first and
  // last must differ. With the base first, 7 5 5 1 passes, while the block 4 4 4 and the rising 1
  // 3 5 do not.
  if (lines.size() < 3) return false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (baseFirst ? lines[i] > lines[i - 1] : lines[i] < lines[i - 1]) return false;
  }
  return baseFirst ? lines.front() > lines.back() : lines.front() < lines.back();
}

std::wstring ControlText(HWND control) {
  wchar_t text[64] = {};
  GetWindowTextW(control, text, 64);
  return text;
}

TEST_F(ToolkitTest, WhereTheSymbolFontIsNotMarlettTheGlyphsAreDrawnAsTriangles) {
  tk::SetClientHeight(258);  // the locate button is in the settings panel
  Collect();
  tk::SetGadgetFont(kLocateButton, tk::FontRole::kSymbol);
  tk::SetAccessibleName(kToggle, u"Show settings");
  tk::SetAccessibleName(kLocateButton, u"Locate the packer");
  tk::win32::MakeFont(tk::FontRole::kSymbol, u"No Such Symbol Font", 9, false);
  struct Case {
    int gadget;
    const char16_t* glyph;
    bool rows;       // the triangle's lines run across its rows (else its columns)
    bool baseFirst;  // its base at the top or left
    const wchar_t* name;
  };
  const Case cases[] = {
      {kToggle, tk::kGlyphDown, true, true, L"Show settings"},
      {kToggle, tk::kGlyphUp, true, false, L"Show settings"},
      {kLocateButton, tk::kGlyphRight, false, true, L"Locate the packer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.glyph[0]));
    tk::SetGadgetText(c.gadget, c.glyph);
    // The program still reads the text it set; the control's own text, which
    // a screen reader reads, is its name in words, and no letter is drawn.
    EXPECT_EQ(tk::GadgetText(c.gadget), Text(c.glyph));
    EXPECT_EQ(ControlText(Control(c.gadget)), c.name);
    const std::vector<int> lines = DarkPixels(Control(c.gadget), c.rows);
    EXPECT_TRUE(IsTriangle(lines, c.baseFirst)) << ::testing::PrintToString(lines);
  }

  // With Marlett the letters are the glyphs again; the names stay the window texts.
  tk::CreateFont(tk::FontRole::kSymbol, 9, false);
  EXPECT_EQ(tk::GadgetText(kToggle), Text(tk::kGlyphUp));
  EXPECT_EQ(ControlText(Control(kToggle)), L"Show settings");
  EXPECT_EQ(ControlText(Control(kLocateButton)), L"Locate the packer");
  // Without a name the window text is Marlett's letter.
  tk::SetAccessibleName(kToggle, u"");
  tk::SetAccessibleName(kLocateButton, u"");
  tk::SetGadgetText(kToggle, tk::kGlyphDown);
  EXPECT_EQ(ControlText(Control(kToggle)), L"u");
  tk::SetGadgetFont(kLocateButton, tk::FontRole::kNormal);
  EXPECT_EQ(Collect(), std::vector<Seen>{});
}

// What MSAA reads (and UI Automation through it): the name the program gave
// where the text does not say it, the system's own name and role elsewhere,
// and the status role of the count text.
TEST_F(ToolkitTest, ScreenReadersGetTheNamesAndTheStatusRole) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  tk::SetAccessibleName(kPlacesCombo, u"Place");
  tk::SetAccessibleName(kKeepCheck, u"Keep");
  tk::SetAccessibleName(kNameField, u"Name");
  tk::MarkAsStatus(kCaption);
  struct Case {
    int gadget;
    const wchar_t* name;
    LONG role;  // 0: the system's, not asked (Wine calls every control a client area)
  };
  const Case cases[] = {
      {kPlacesCombo, L"Place", 0},
      {kKeepCheck, L"Keep", 0},
      {kNameField, L"Name", 0},
      {kPlaceButton, L"Place", 0},
      {kCaption, L"Name", ROLE_SYSTEM_STATUSBAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("gadget " + std::to_string(c.gadget));
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(Control(c.gadget), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    ASSERT_NE(accessible, nullptr);
    VARIANT self = {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
    EXPECT_EQ(std::wstring(name != nullptr ? name : L""), c.name);
    SysFreeString(name);
    if (c.role != 0) {
      VARIANT role = {};
      EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
      EXPECT_EQ(role.vt == VT_I4 ? role.lVal : -1, c.role);
    }
    accessible->Release();
  }
  tk::SetAccessibleName(kPlacesCombo, u"");
  tk::SetAccessibleName(kKeepCheck, u"");
  tk::SetAccessibleName(kNameField, u"");
  CoUninitialize();
}

// The roles' fonts are the dialog font and Marlett, whose letters are the arrows.
TEST_F(ToolkitTest, TheFontsAreTheDialogFontAndMarlett) {
  EXPECT_EQ(std::wstring(FontOf(Control(kPlaceButton)).lfFaceName), L"MS Shell Dlg 2");
  EXPECT_EQ(std::wstring(FontOf(Control(kRememberCheck)).lfFaceName), L"MS Shell Dlg 2");
  EXPECT_EQ(FontOf(Control(kRememberCheck)).lfWeight, FW_BOLD);
  EXPECT_EQ(std::wstring(FontOf(Control(kToggle)).lfFaceName), L"Marlett");
  tk::SetGadgetText(kToggle, tk::kGlyphDown);
  EXPECT_EQ(ControlText(Control(kToggle)), L"u");
  EXPECT_EQ(tk::GadgetText(kToggle), Text(tk::kGlyphDown));
}

TEST_F(ToolkitTest, OperationsOnGadgetsNeverCreatedDoNothing) {
  // No gadget in the set-up has the number 77. Writing to it is ignored, and reading gives a
  // neutral answer: empty text, false, or -1 for no selection.
  tk::SetGadgetText(77, u"x");
  tk::SetCheck(77, true);
  tk::MoveGadget(77, 1, 2, 3, 4);
  EXPECT_EQ(tk::GadgetText(77), u"");
  EXPECT_FALSE(tk::IsChecked(77));
  EXPECT_FALSE(tk::IsGadgetEnabled(77));
  EXPECT_EQ(tk::SelectedListItem(77), -1);
  EXPECT_EQ(Collect(), std::vector<Seen>{});
}

// The user's actions as the system delivers them to the controls, for the
// event contract every toolkit keeps.
class Win32Driver : public quillbox::contract::Driver {
 public:
  void Reset() override {
    namespace contract = quillbox::contract;
    // Undoes an earlier Minimise before the height is set. Beyond what SetUp does, this also
    // resets what a contract case may have changed: the name field and the check and option
    // buttons.
    ShowWindow(ToolkitTest::Window(), SW_RESTORE);
    tk::SetClientHeight(125);
    tk::ClearList(kPlacesCombo);
    for (const char16_t* item : {u"C:\\one\\", u"C:\\two\\", u"C:\\three\\"}) tk::AppendListItem(kPlacesCombo, item);
    tk::SelectListItem(kPlacesCombo, 0);
    tk::SetGadgetText(kNameField, u".zip");
    for (int box : {kKeepCheck, kDefaultOption, kExplorerOption, kOtherOption}) tk::SetCheck(box, false);
    // The contract's cases address gadgets by their own numbers, so a mismatch with this window is
    // stopped at compile time.
    static_assert(contract::kPlaceButton == kPlaceButton && contract::kPlacesList == kPlacesCombo &&
                  contract::kNameField == kNameField && contract::kViewerPanel == kViewerPanel);
    SetFocus(ToolkitTest::Control(kPlaceButton));
    ToolkitTest::Collect();
  }
  void Click(int gadget) override { ToolkitTest::PostClick(ToolkitTest::Control(gadget)); }
  void DoubleClick(int gadget) override { ToolkitTest::PostClick(ToolkitTest::Control(gadget), true); }
  // Posts the finished character straight to the control, without key messages, so the keyboard
  // layout plays no part.
  void TypeCharacter(int gadget, char16_t character) override {
    PostMessageW(ToolkitTest::Control(gadget), WM_CHAR, character, 1);
  }
  void ChooseItem(int gadget, int item) override {
    SetFocus(ToolkitTest::Control(gadget));
    ToolkitTest::Collect();  // the list's focus notifications are swallowed
    const int from = tk::SelectedListItem(gadget);
    // Posts one arrow key per item between the current selection and the wanted one: from 0 to 2
    // two Down keys, from 2 to 1 one Up key, and none when it is selected already. The selection
    // moves only when the events are drained, so the loop counts its own steps.
    for (int step = from; step != item; step += item > from ? 1 : -1) {
      ToolkitTest::PostKey(ToolkitTest::Control(gadget), item > from ? VK_DOWN : VK_UP);
    }
  }
  // The window's frame dragged: the size the system sends while the user drags.
  void Resize(int clientWidth, int clientHeight) override {
    const tk::Size outer = tk::OuterSizeForClient(clientWidth, clientHeight);
    // The contract gives client sizes but SetWindowPos takes the outer size, hence the conversion.
    // SWP_NOMOVE makes it ignore the two zeros for the position.
    SetWindowPos(ToolkitTest::Window(), nullptr, 0, 0, outer.width, outer.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The system command that the close box produces. It is sent, so it has been handled on return,
  // and the resulting event waits for Drain.
  void CloseBox() override { SendMessageW(ToolkitTest::Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }
  void Minimise() override { ShowWindow(ToolkitTest::Window(), SW_MINIMIZE); }
  void Restore() override { ShowWindow(ToolkitTest::Window(), SW_RESTORE); }
  // Hands over the full events, without the marker that ends the collection.
  std::vector<tk::Event> Drain() override {
    std::vector<tk::Event> events;
    ToolkitTest::Collect(&events);
    return events;
  }
};

TEST_F(ToolkitTest, KeepsTheEventContract) {
  Win32Driver driver;
  for (const quillbox::contract::Case& contractCase : quillbox::contract::Cases()) {
    SCOPED_TRACE(contractCase.name);
    // Each fault is added as a failure that does not stop the test, so the remaining cases still
    // run, with the trace naming the case.
    for (const std::string& fault : quillbox::contract::Run(driver, contractCase)) ADD_FAILURE() << fault;
  }
  // The window is shared, so it is not left minimised or resized by the last case.
  driver.Reset();
}

}  // namespace
