// The controls of the main window, addressed by their numbers.
#include "platform/win32/toolkit/state.h"

#include <algorithm>

#include <commctrl.h>

#include <cmath>
#include <oleacc.h>

#include "platform/win32/apartment.h"
#include "platform/win32/start_marks.h"

namespace quillbox::toolkit {

using win32::GadgetHandle;
using win32::State;
using win32::Wide;

namespace win32 {

// Creates the window's controls and carries every later change or query to them through one shared
// state, built on the first call here. A gadget that lies below the visible client area before the
// first paint is only noted, along with those created after it, and setters aimed at a noted
// number are queued. MakeLaterGadgets then creates the noted gadgets in order and replays the
// queued calls. It runs after the first paint, or earlier when a lookup needs a noted gadget.
// Numbers map to window handles in that state, with 0 standing for the main window as a parent and
// for "none" in a search.
ToolkitState& State() {
  static ToolkitState state;
  return state;
}

// Asking for a gadget that is only noted makes all noted ones first, so a query sees the real
// control with its queued settings applied. Null means that the number is unknown or that its
// control could not be made.
const GadgetInfo* FindGadget(int gadget) {
  if (State().laterNumbers.count(gadget) != 0) MakeLaterGadgets();
  const auto found = State().gadgets.find(gadget);
  return found == State().gadgets.end() ? nullptr : &found->second;
}

HWND GadgetHandle(int gadget) {
  const GadgetInfo* info = FindGadget(gadget);
  return info == nullptr ? nullptr : info->handle;
}

// True means the call is queued and the setter must return at once. On replay the number is no
// longer noted, so the same setter gets false here and does its work.
bool Postpone(int gadget, std::function<void()> call) {
  ToolkitState& state = State();
  if (state.laterNumbers.count(gadget) == 0) return false;
  state.laterCalls.push_back(std::move(call));
  return true;
}

// A linear search by handle. It looks only at gadgets already made and, unlike FindGadget, does
// not cause noted ones to be made.
int GadgetNumber(HWND control) {
  if (control == nullptr) return 0;
  for (const auto& [number, info] : State().gadgets) {
    if (info.handle == control) return number;
  }
  return 0;
}

namespace {

bool HighContrast() {
  HIGHCONTRASTW contrast = {};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// The relative luminance of WCAG 2.
double Luminance(COLORREF colour) {
  const auto channel = [](BYTE value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
         0.0722 * channel(GetBValue(colour));
}

double Contrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

COLORREF ShownColour(TextColour colour) {
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  if (colour == TextColour::kNormal) return text;
  const COLORREF system = colour == TextColour::kDimmed ? GetSysColor(COLOR_GRAYTEXT) : text;
  // The program's own grey and red.
  const COLORREF own = colour == TextColour::kDimmed ? RGB(0x77, 0x77, 0x77) : RGB(0xCC, 0, 0);
  // WCAG's 3:1 for text that must be read; the program's grey and red have
  // about 4.5:1 on the normal face.
  if (HighContrast() || Contrast(own, GetSysColor(COLOR_BTNFACE)) < 3.0) return system;
  return own;
}

LRESULT OnControlColour(HDC dc, HWND control) {
  SetTextColor(dc, ShownColour(State().textColours[control]));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// True makes the window procedure answer WM_SETCURSOR itself; otherwise default handling would put
// the class cursor back.
bool OnSetCursor(HWND control) {
  if (State().handCursorGadgets.count(control) == 0) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

}  // namespace win32

namespace {

// The list that drops down below a closed drop-down list, in 96-dpi pixels.
constexpr int kDroppedListHeight = 240;

int FontIndex(FontRole role) { return static_cast<int>(role); }

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassFor(GadgetKind kind) {
  switch (kind) {
    case GadgetKind::kButton: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case GadgetKind::kDropDownList: return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
    case GadgetKind::kCheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case GadgetKind::kText: return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case GadgetKind::kCentredText: return {L"STATIC", SS_CENTER | SS_NOPREFIX, 0};
    case GadgetKind::kClickableText:
      // A button without a face: it takes the focus and Space presses it.
      return {L"BUTTON", BS_OWNERDRAW | BS_NOTIFY | WS_TABSTOP, 0};
    case GadgetKind::kStringField: return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case GadgetKind::kPanel: return {win32::PanelClassName(), WS_CLIPSIBLINGS, WS_EX_STATICEDGE | WS_EX_CONTROLPARENT};
    case GadgetKind::kOptionButton: return {L"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0};
    case GadgetKind::kProgressBar: return {PROGRESS_CLASSW, 0, 0};
  }
  return {L"STATIC", 0, 0};
}

// The closed field of a drop-down list is as high as its selection field
// plus the borders; its height is set through the selection field.
void SetClosedHeight(HWND combo, int height) {
  win32::ToolkitState& state = State();
  RECT rect = {};
  GetWindowRect(combo, &rect);
  int closed = rect.bottom - rect.top;
  if (closed == height) return;
  // The borders around the selection field, and what CB_GETITEMHEIGHT reports
  // after a change, differ between control versions (and Wine), so the first
  // list's result is measured and the value asked for corrected until the
  // field fits; the lists after it are asked for the height that fitted it.
  // The first list starts from 6 pixels, what a closed list of the common
  // controls adds to the height asked at 96 dpi, so that where that holds it
  // too is sized with one request.
  win32::ToolkitState::ListHeightOffset& offset = state.listHeightOffset;
  constexpr int kClassicOffset = 6;
  LRESULT asked = height - (offset.known && offset.dpi == state.dpi ? offset.pixels : kClassicOffset);
  for (int attempt = 0; attempt < 4 && asked > 0; ++attempt) {
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), asked);
    GetWindowRect(combo, &rect);
    closed = rect.bottom - rect.top;
    offset = {true, state.dpi, closed - static_cast<int>(asked)};
    if (closed == height) return;
    asked += height - closed;
  }
}

// Where a gadget made after gadgets the program asked for after it goes
// among its siblings (the order of Tab and of screen readers): after the one
// asked for last before it (HWND_TOP: first); none where it is the last made.
std::optional<HWND> MadeBefore(const GadgetSpec& def) {
  const win32::ToolkitState& state = State();
  HWND before = HWND_TOP;
  bool reached = false;
  for (int number : state.orderAsked) {
    const auto made = state.gadgets.find(number);
    if (number == def.number) {
      reached = true;
    } else if (made != state.gadgets.end() && made->second.parent == def.parent) {
      if (reached) return before;
      before = made->second.handle;
    }
  }
  return std::nullopt;
}

// The last match in creation order wins, which is the sibling just before the next one to be made.
// Null means the parent has no children yet.
HWND PreviousSibling(int parent) {
  HWND last = nullptr;
  for (int number : State().creationOrder) {
    const win32::GadgetInfo& info = State().gadgets[number];
    if (info.parent == parent) last = info.handle;
  }
  return last;
}

}  // namespace

// The drop-down list's closed height follows its font, so it is set again.
void win32::ApplyFont(const GadgetInfo& info) {
  HFONT font = State().fonts[FontIndex(info.font)];
  if (font == nullptr) return;
  ProgramChange change;
  RECT rect = {};
  // Measured before the font is sent, because the new font changes the height that is to be kept.
  GetWindowRect(info.handle, &rect);
  SendMessageW(info.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (info.kind == GadgetKind::kDropDownList) SetClosedHeight(info.handle, rect.bottom - rect.top);
}

namespace {

void MakeGadget(const GadgetSpec& def, FontRole fontRole) {
  win32::ToolkitState& state = State();
  const HWND parent = def.parent == 0 ? state.window : GadgetHandle(def.parent);
  if (parent == nullptr) return;
  quillbox::win32::StartMark("gadget");
  const ControlClass control = ClassFor(def.kind);
  DWORD style = WS_CHILD | WS_VISIBLE | control.style;
  // Option buttons that follow each other form one group; every other gadget starts one.
  const HWND previous = PreviousSibling(def.parent);
  const bool continuesGroup = def.kind == GadgetKind::kOptionButton && previous != nullptr &&
                              win32::FindGadget(win32::GadgetNumber(previous))->kind == GadgetKind::kOptionButton;
  if (!continuesGroup) style |= WS_GROUP;
  // The height of a drop-down list is its closed height and the room of its
  // list below. Each change of that room moves the list (under Wine a
  // window of its own) twice while the control is set up, so a list of the
  // first frame is made without it and given it after the first paint.
  const bool list = def.kind == GadgetKind::kDropDownList;
  if (list && !state.painted) state.listsWithoutRoom.push_back(def.number);
  const int height = list && state.painted ? def.height + win32::AtCurrentDpi(kDroppedListHeight) : def.height;
  win32::ProgramChange change;
  const HWND handle =
      CreateWindowExW(control.exStyle, control.name, Wide(def.text), style, def.x, def.y, def.width, height, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(def.number)), state.instance, nullptr);
  if (handle == nullptr) return;
  state.gadgets[def.number] = win32::GadgetInfo{handle, def.kind, def.parent, fontRole, def.text, Text(), false};
  state.creationOrder.push_back(def.number);
  HFONT font = state.fonts[FontIndex(fontRole)];
  if (font != nullptr) SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (def.kind == GadgetKind::kDropDownList) SetClosedHeight(handle, def.height);
  if (fontRole == FontRole::kSymbol) win32::ShowGadgetText(def.number, state.gadgets[def.number]);
  if (const std::optional<HWND> before = MadeBefore(def)) {
    SetWindowPos(handle, *before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  quillbox::win32::StartMark("gadget made");
}

// A text without words shows nothing in the first frame.
bool IsBlankText(const GadgetSpec& def) {
  return (def.kind == GadgetKind::kText || def.kind == GadgetKind::kCentredText) && def.text.empty();
}

}  // namespace

void win32::MakeLaterGadgets() {
  ToolkitState& state = State();
  if (state.window == nullptr) return;
  if (state.tooltips == nullptr) {
    state.tooltips =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, state.window, nullptr, state.instance, nullptr);
  }
  // Taken out first: what the calls look up is made by then.
  const std::vector<ToolkitState::LaterGadget> gadgets = std::move(state.laterGadgets);
  const std::vector<std::function<void()>> calls = std::move(state.laterCalls);
  state.laterGadgets.clear();
  state.laterCalls.clear();
  state.laterNumbers.clear();
  for (const ToolkitState::LaterGadget& later : gadgets) MakeGadget(later.def, later.font);
  for (const std::function<void()>& call : calls) call();
  quillbox::win32::StartMark("later gadgets made");
}

void win32::GiveListsTheirRoom() {
  const std::vector<int> lists = std::move(State().listsWithoutRoom);
  State().listsWithoutRoom.clear();
  for (int list : lists) MoveGadget(list, kUnchanged, kUnchanged, kUnchanged, kUnchanged);
}

bool win32::LaterGadgetsPending() {
  const ToolkitState& state = State();
  return state.window != nullptr &&
         (state.tooltips == nullptr || !state.laterGadgets.empty() || !state.laterCalls.empty());
}

// Made at once while nothing is noted and the gadget shows in the window as it
// is; after one gadget is noted all that follow are, so that they are made in
// Tab order. A text without words is noted without holding back those after it.
void CreateGadget(const GadgetSpec& def) {
  win32::ToolkitState& state = State();
  if (state.window == nullptr || state.gadgets.count(def.number) != 0 || state.laterNumbers.count(def.number) != 0) {
    return;
  }
  state.orderAsked.push_back(def.number);
  const bool belowTheFold = def.parent == 0 && def.y >= ClientHeight();
  const bool holdingBack = std::ranges::any_of(
      state.laterGadgets, [](const win32::ToolkitState::LaterGadget& later) { return !IsBlankText(later.def); });
  if (!state.painted && (holdingBack || belowTheFold || IsBlankText(def))) {
    state.laterGadgets.push_back({def, state.defaultFont});
    state.laterNumbers.insert(def.number);
    return;
  }
  // After the first paint, what is still noted comes first, in its order.
  if (state.painted && !state.laterGadgets.empty()) win32::MakeLaterGadgets();
  MakeGadget(def, state.defaultFont);
}

void SetGadgetFont(int gadget, FontRole role) {
  if (win32::Postpone(gadget, [=] { SetGadgetFont(gadget, role); })) return;
  const auto found = State().gadgets.find(gadget);
  if (found == State().gadgets.end() || State().fonts[FontIndex(role)] == nullptr) return;
  const bool wasSymbol = found->second.font == FontRole::kSymbol;
  found->second.font = role;
  if (found->second.kind == GadgetKind::kButton) {
    const LONG_PTR style = GetWindowLongPtrW(found->second.handle, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK);
    SetWindowLongPtrW(found->second.handle, GWL_STYLE,
                      style | (role == FontRole::kSymbol ? BS_OWNERDRAW : BS_PUSHBUTTON));
  }
  win32::ApplyFont(found->second);
  if (wasSymbol || role == FontRole::kSymbol) win32::ShowGadgetText(gadget, found->second);
}

namespace {

// The accessibility property service of Windows (oleacc), by its published
// identifiers, so that nothing but ole32 is linked for it.
constexpr GUID kAccPropServicesClass = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kDescriptionProperty = {0x4d48dfe4, 0xbd3f, 0x491f, {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};

}  // namespace

void SetProgress(int gadget, int percent) {
  if (win32::Postpone(gadget, [=] { SetProgress(gadget, percent); })) return;
  const win32::GadgetInfo* info = win32::FindGadget(gadget);
  if (info == nullptr || info->kind != GadgetKind::kProgressBar) return;
  const HWND bar = info->handle;
  const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
  const bool moving = percent == kMovingProgress;
  // The marquee moves by itself once started; a measured bar is set where it is.
  if (moving != ((style & PBS_MARQUEE) != 0)) {
    SetWindowLongPtrW(bar, GWL_STYLE, moving ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    SendMessageW(bar, PBM_SETMARQUEE, moving ? TRUE : FALSE, 30);
  }
  if (!moving) SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::clamp(percent, 0, 100)), 0);
}

void SetAccessibleDescription(int gadget, const Text& description) {
  win32::ToolkitState& state = State();
  // COM is not worth the window's first paint: the description follows it.
  if (state.window != nullptr && (!state.painted || state.tooltips == nullptr)) {
    state.laterCalls.push_back([=] { SetAccessibleDescription(gadget, description); });
    return;
  }
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr) return;
  quillbox::win32::EnterComApartment();
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, kAccPropServicesInterface,
                              reinterpret_cast<void**>(&services))) ||
      services == nullptr) {
    return;
  }
  if (description.empty()) {
    MSAAPROPID property = kDescriptionProperty;
    services->ClearHwndProps(handle, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property, 1);
  } else {
    services->SetHwndPropStr(handle, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kDescriptionProperty,
                             Wide(description));
  }
  services->Release();
}

void SetTooltip(int gadget, const Text& tip) {
  win32::ToolkitState& state = State();
  // The tooltips are made after the first paint, for no tip shows before.
  if (state.window != nullptr && state.tooltips == nullptr) {
    state.laterCalls.push_back([=] { SetTooltip(gadget, tip); });
    return;
  }
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr || state.tooltips == nullptr) return;
  Text text = tip;  // the tool info takes a writable pointer
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = state.window;
  tool.uId = reinterpret_cast<UINT_PTR>(handle);
  tool.lpszText = reinterpret_cast<wchar_t*>(text.data());
  if (state.tooltipGadgets.count(gadget) != 0) {
    SendMessageW(state.tooltips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  } else if (SendMessageW(state.tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
    state.tooltipGadgets.insert(gadget);
  }
}

void SetGadgetText(int gadget, const Text& text) {
  if (win32::Postpone(gadget, [=] { SetGadgetText(gadget, text); })) return;
  const auto found = State().gadgets.find(gadget);
  if (found == State().gadgets.end()) return;
  // Stored before showing, since ShowGadgetText reads it from here. For a drawn glyph this is the
  // only copy, as the window's own text is then empty.
  found->second.text = text;
  win32::ShowGadgetText(gadget, found->second);
}

Text GadgetText(int gadget) {
  const win32::GadgetInfo* info = win32::FindGadget(gadget);
  if (info == nullptr) return Text();
  if (win32::ShowsGlyph(*info) || win32::IsOwnerDrawn(*info)) return info->text;
  const int length = GetWindowTextLengthW(info->handle);
  if (length <= 0) return Text();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(info->handle, text.data(), length + 1);
  return win32::TextFromWide(text.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

void SetCheck(int gadget, bool checked) {
  if (win32::Postpone(gadget, [=] { SetCheck(gadget, checked); })) return;
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr) return;
  win32::ProgramChange change;
  SendMessageW(handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A postponed SetCheck is already applied when this answers, because the lookup makes the gadget
// and replays the queue. An unknown gadget counts as unchecked.
bool IsChecked(int gadget) {
  const HWND handle = GadgetHandle(gadget);
  return handle != nullptr && SendMessageW(handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void EnableGadget(int gadget, bool enabled) {
  if (win32::Postpone(gadget, [=] { EnableGadget(gadget, enabled); })) return;
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr) return;
  win32::ProgramChange change;
  EnableWindow(handle, enabled ? TRUE : FALSE);
}

bool IsGadgetEnabled(int gadget) {
  const HWND handle = GadgetHandle(gadget);
  return handle != nullptr && IsWindowEnabled(handle) != 0;
}

void FocusGadget(int gadget) {
  // Not a program change: the focus kinds it raises are delivered.
  const HWND handle = GadgetHandle(gadget);
  if (handle != nullptr) SetFocus(handle);
}

// Equal start and end select nothing and only place the caret. Gadgets other than string fields
// are left alone.
void SetCaret(int gadget, int position) {
  if (win32::Postpone(gadget, [=] { SetCaret(gadget, position); })) return;
  const win32::GadgetInfo* info = win32::FindGadget(gadget);
  if (info == nullptr || info->kind != GadgetKind::kStringField) return;
  SendMessageW(info->handle, EM_SETSEL, static_cast<WPARAM>(position), static_cast<LPARAM>(position));
}

void MoveGadget(int gadget, int x, int y, int width, int height) {
  if (win32::Postpone(gadget, [=] { MoveGadget(gadget, x, y, width, height); })) return;
  const win32::GadgetInfo* info = win32::FindGadget(gadget);
  if (info == nullptr) return;
  std::erase(State().listsWithoutRoom, gadget);  // it has it from here on
  RECT rect = {};
  GetWindowRect(info->handle, &rect);
  MapWindowPoints(nullptr, GetParent(info->handle), reinterpret_cast<POINT*>(&rect), 2);
  const bool list = info->kind == GadgetKind::kDropDownList;
  const int newX = x == kUnchanged ? rect.left : x;
  const int newY = y == kUnchanged ? rect.top : y;
  const int newWidth = width == kUnchanged ? rect.right - rect.left : width;
  const int closedHeight = height == kUnchanged ? rect.bottom - rect.top : height;
  win32::ProgramChange change;
  MoveWindow(info->handle, newX, newY, newWidth,
             list ? closedHeight + win32::AtCurrentDpi(kDroppedListHeight) : closedHeight, TRUE);
  if (list && height != kUnchanged) SetClosedHeight(info->handle, height);
}

// Only the left margin is flagged, so the zero passed for the right one is ignored.
void SetInnerLeftMargin(int gadget, int pixels) {
  if (win32::Postpone(gadget, [=] { SetInnerLeftMargin(gadget, pixels); })) return;
  const HWND handle = GadgetHandle(gadget);
  if (handle != nullptr) SendMessageW(handle, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(pixels, 0));
}

// Kept by handle, because WM_SETCURSOR names the control by its handle.
void SetHandCursor(int gadget) {
  if (win32::Postpone(gadget, [=] { SetHandCursor(gadget); })) return;
  const HWND handle = GadgetHandle(gadget);
  if (handle != nullptr) State().handCursorGadgets.insert(handle);
}

void SetTextColour(int gadget, TextColour colour) {
  if (win32::Postpone(gadget, [=] { SetTextColour(gadget, colour); })) return;
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr) return;
  State().textColours[handle] = colour;
  InvalidateRect(handle, nullptr, TRUE);
}

void ShowGadget(int gadget, bool shown) {
  win32::ToolkitState& state = State();
  if (shown) {
    state.hiddenGadgets.erase(gadget);
  } else {
    state.hiddenGadgets.insert(gadget);
  }
  if (win32::Postpone(gadget, [=] { ShowGadget(gadget, shown); })) return;
  const HWND handle = GadgetHandle(gadget);
  // Hidden, it is skipped by Tab and its mnemonic, and a screen reader finds it invisible.
  if (handle != nullptr) ShowWindow(handle, shown ? SW_SHOWNA : SW_HIDE);
}

bool IsGadgetShown(int gadget) {
  const win32::ToolkitState& state = State();
  const bool exists = state.gadgets.count(gadget) != 0 || state.laterNumbers.count(gadget) != 0;
  return exists && state.hiddenGadgets.count(gadget) == 0;
}

int FocusedGadget() {
  const HWND focus = GetFocus();
  return focus != nullptr && IsChild(State().window, focus) ? win32::OwningGadget(focus) : 0;
}

void SetAccessibleName(int gadget, const Text& name) {
  if (win32::Postpone(gadget, [=] { SetAccessibleName(gadget, name); })) return;
  const auto found = State().gadgets.find(gadget);
  if (found == State().gadgets.end()) return;
  found->second.accessibleName = name;
  // A gadget that draws its glyph has the name as its window text; the
  // others answer screen readers with it.
  if (win32::IsOwnerDrawn(found->second)) {
    win32::ShowGadgetText(gadget, found->second);
  } else {
    win32::AnswerScreenReaders(gadget, found->second);
  }
}

void SetLabelFor(int label, int gadget) {
  if (win32::Postpone(label, [=] { SetLabelFor(label, gadget); })) return;
  const win32::GadgetInfo* info = win32::FindGadget(label);
  if (info == nullptr) return;
  // What labels a field comes before it in creation order, where screen
  // readers look for the label; a text that labels shows its mnemonic.
  if (info->kind == GadgetKind::kText || info->kind == GadgetKind::kCentredText) {
    const LONG_PTR style = GetWindowLongPtrW(info->handle, GWL_STYLE);
    SetWindowLongPtrW(info->handle, GWL_STYLE, style & ~static_cast<LONG_PTR>(SS_NOPREFIX));
    InvalidateRect(info->handle, nullptr, TRUE);
  }
}

void MarkAsStatus(int gadget) {
  if (win32::Postpone(gadget, [=] { MarkAsStatus(gadget); })) return;
  const auto found = State().gadgets.find(gadget);
  if (found == State().gadgets.end()) return;
  found->second.status = true;
  win32::AnswerScreenReaders(gadget, found->second);
}

void ClearList(int gadget) {
  if (win32::Postpone(gadget, [=] { ClearList(gadget); })) return;
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr) return;
  win32::ProgramChange change;
  SendMessageW(handle, CB_RESETCONTENT, 0, 0);
}

// The list is created without a sorting style, so items keep the order of the calls and the first
// one after ClearList has index 0.
void AppendListItem(int gadget, const Text& text) {
  if (win32::Postpone(gadget, [=] { AppendListItem(gadget, text); })) return;
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr) return;
  win32::ProgramChange change;
  SendMessageW(handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text)));
}

// An index of -1 clears the selection.
void SelectListItem(int gadget, int index) {
  if (win32::Postpone(gadget, [=] { SelectListItem(gadget, index); })) return;
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr) return;
  win32::ProgramChange change;
  SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Returns -1 both for no selection and for an unknown gadget.
int SelectedListItem(int gadget) {
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr) return -1;
  const LRESULT selected = SendMessageW(handle, CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

}  // namespace quillbox::toolkit
