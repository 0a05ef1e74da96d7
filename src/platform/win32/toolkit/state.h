// What the Win32 toolkit holds between calls: the window, its controls by
// number, fonts, menus, shortcuts and the event queue of its own.
#pragma once

#include "platform/win32/wide.h"

#include <shellapi.h>
#include <shobjidl.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/event_queue.h"
#include "platform/toolkit.h"

namespace quillbox::toolkit::win32 {

using quillbox::win32::TextFromWide;
using quillbox::win32::Wide;

struct GadgetInfo {
  HWND handle = nullptr;
  GadgetKind kind = GadgetKind::kText;
  int parent = 0;
  FontRole font = FontRole::kNormal;
  Text text;            // as the program set it; a string field's or list's own text is the control's
  Text accessibleName;  // what a screen reader calls it; empty: its text
  bool status = false;  // a screen reader announces its changes
};

struct ToolkitState {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  HWND tooltips = nullptr;
  HWND focusBeforeDeactivation = nullptr;
  bool releaseAfterDoubleClick = false;  // the toggle's release that ends a double-click
  // What the program runs when the Windows session ends under it.
  EndRequestHandler endRequested = nullptr;
  void* endRequestedData = nullptr;

  // Dots per inch of the main window's screen (before it opens, the system's);
  // fonts are made for it.
  UINT dpi = 96;
  HFONT fonts[3] = {nullptr, nullptr, nullptr};
  // Whether the symbol font made is not Marlett, asked of the font when a
  // glyph is first drawn (which a window shown without one never asks).
  std::optional<bool> drawGlyphs;
  FontRole defaultFont = FontRole::kNormal;

  std::map<int, GadgetInfo> gadgets;
  std::vector<int> creationOrder;
  // Until the window's first paint, gadgets below its lower edge, the ones
  // inside them and all that follow are only noted, and so are the tooltips
  // and what the program does to a noted gadget; they are made in the event
  // loop's first idle moment after that paint (or when asked for) with these
  // calls played back in order.
  // A text without words is noted too, for it shows nothing, but holds back
  // none of the gadgets after it (it takes no focus): it is made in its
  // place among them (`orderAsked`).
  struct LaterGadget {
    GadgetSpec def;
    FontRole font;
  };
  bool painted = false;
  std::vector<LaterGadget> laterGadgets;
  std::set<int> laterNumbers;
  std::vector<int> orderAsked;
  std::vector<std::function<void()>> laterCalls;
  std::set<int> tooltipGadgets;
  std::set<HWND> handCursorGadgets;
  std::map<HWND, TextColour> textColours;
  std::set<int> hiddenGadgets;  // as the program asked, made or only noted
  // Drop-down lists made before the first paint with no room below them for
  // their list (the first frame shows them closed), given it right after.
  std::vector<int> listsWithoutRoom;
  // How much higher a closed drop-down list is than the selection field
  // height asked of it (its borders, and what a control version adds to the
  // height asked), learnt from the first list sized at this dpi, so that
  // the lists after it are sized with one request.
  struct ListHeightOffset {
    bool known = false;
    UINT dpi = 0;
    int pixels = 0;
  } listHeightOffset;

  std::vector<HMENU> menus;  // MenuHandle n is menus[n - 1]; null once destroyed
  std::vector<ACCEL> shortcuts;
  HACCEL accelerators = nullptr;  // the shortcuts' table, made at the first key (ShortcutTable)

  int minClientWidth = 0;
  int minClientHeight = 0;
  int maxClientHeight = 0;

  // Events.
  EventQueue ownQueue;
  std::optional<Event> direct;  // the last notification of the system message being dispatched
  bool dispatching = false;     // inside WaitEvent's dispatch of one system message
  int programChanging = 0;      // >0 while the program itself changes a control

  // The watched process, 0 for none, and when its last event was returned.
  int watchedProcess = 0;
  ULONGLONG lastProcessEvent = 0;

  // The taskbar button's progress as last set, whether the taskbar took it,
  // and the taskbar's interface: asked for at the first progress.
  TaskbarProgress taskbarState = TaskbarProgress::kNone;
  int taskbarPercent = 0;
  bool taskbarApplied = false;
  bool taskbarTried = false;
  ITaskbarList3* taskbar = nullptr;

  // While a warning message with an offer opens: the hook that captions its
  // buttons, and the offer's caption.
  HHOOK messageHook = nullptr;
  std::wstring messageOffer;

  // Message boxes, requesters and popup menus up, each in a loop of its own.
  int askingUser = 0;
};

ToolkitState& State();

// Controls change under this guard so that the notifications they send are dropped.
class ProgramChange {
 public:
  ProgramChange() { ++State().programChanging; }
  ~ProgramChange() { --State().programChanging; }
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;
};

// A gadget noted for later is made, with all the others, when it is looked up.
HWND GadgetHandle(int gadget);   // null for a number never created
int GadgetNumber(HWND control);  // 0 for a window that is no gadget
const GadgetInfo* FindGadget(int gadget);
// True when the gadget is only noted: `call` is then played back once it is made.
bool Postpone(int gadget, std::function<void()> call);
// Makes the tooltips and the noted gadgets, and plays back the calls on them.
void MakeLaterGadgets();
// Whether that is still to be done (the tooltips are not made, or something was noted since).
bool LaterGadgetsPending();
// Gives the drop-down lists made before the first paint the room of their list.
void GiveListsTheirRoom();
// The table of the shortcuts added, made when first asked for; null for none.
HACCEL ShortcutTable();

// The main window's styles, shared by creation and the size computations.
inline constexpr DWORD kMainStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
inline constexpr DWORD kMainExStyle = WS_EX_CONTROLPARENT;

// Windows 10's per-screen DPI, where the system has it; otherwise the one
// DPI of the whole system, which a DPI-aware program is given there.
UINT SystemDpi();
UINT WindowDpi(HWND window);
// A length of 96-dpi pixels at the toolkit's current DPI.
int AtCurrentDpi(int pixels);
// Gives the gadget the font of its role as it is now.
void ApplyFont(const GadgetInfo& info);
// The gadget that holds `control` (itself, or a combo box's own child window); 0 for none.
int OwningGadget(HWND control);

// The toggle and the buttons of the symbol font draw their glyph themselves,
// so that their window text, which screen readers read, can say in words
// what they do.
bool IsOwnerDrawn(const GadgetInfo& info);
void DrawOwnerDrawnGadget(const DRAWITEMSTRUCT& item);
// The colour a text of the program's colour is drawn in: the system's own
// text colour for its text, and in high contrast, or where the program's
// colour would not stand out from the face, the system's for all three.
COLORREF ShownColour(TextColour colour);
// From now on a screen reader asking for the gadget gets its name and role
// as the program gave them (accessible.cpp).
void AnswerScreenReaders(int gadget, const GadgetInfo& info);

// The font of a role in a face of this system's own; CreateFont takes the
// dialog font and Marlett.
void MakeFont(FontRole role, const Text& face, int points, bool bold);
// The glyphs of a symbol font that is not Marlett are drawn as triangles.
bool IsSymbolFace(HFONT font);
bool ShowsGlyph(const GadgetInfo& info);  // in the symbol font, one of the arrows
bool DrawsGlyph(const GadgetInfo& info);
// Shows the gadget's text, Marlett's letter for an arrow, or no text and its glyph drawn.
void ShowGadgetText(int gadget, const GadgetInfo& info);

bool RegisterWindowClasses();
const wchar_t* PanelClassName();
// A WM_COMMAND from a control, a menu item or a shortcut.
void OnCommand(WPARAM wParam, LPARAM lParam);
void QueueOwnEvent(const Event& event);
Event DroppedFilesEvent(HDROP drop);
COLORREF ColourValue(TextColour colour);
LRESULT OnControlColour(HDC dc, HWND control);
bool OnSetCursor(HWND control);

}  // namespace quillbox::toolkit::win32
