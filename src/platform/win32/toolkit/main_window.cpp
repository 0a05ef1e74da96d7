// The main window and the panel class.
#include "platform/win32/toolkit/state.h"

#include <objbase.h>
#include <shellapi.h>

#include "platform/hand_over.h"
#include "platform/win32/main_window_class.h"
#include "platform/win32/start_marks.h"

namespace quillbox::toolkit {

namespace win32 {

namespace {

constexpr wchar_t kPanelClass[] = L"QuillboxPanel";
constexpr int kIconResource = 1;
// WM_DPICHANGED: the window is now on a screen of another DPI (Windows 8.1 on).
constexpr UINT kDpiChangedMessage = 0x02E0;

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForSystemFunction = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Function>
Function User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 == nullptr ? nullptr
                           : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

// Windows 10 1607 and later.
struct DpiFunctions {
  GetDpiForWindowFunction forWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  GetDpiForSystemFunction forSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
  AdjustWindowRectExForDpiFunction adjust =
      User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
};

const DpiFunctions& Dpi() {
  static const DpiFunctions functions;
  return functions;
}

// The frame is that of the toolkit's DPI: a per-screen aware window's frame
// grows with its screen.
RECT OuterRectForClient(int width, int height) {
  RECT rect = {0, 0, width, height};
  if (Dpi().adjust != nullptr) {
    Dpi().adjust(&rect, kMainStyle, FALSE, kMainExStyle, State().dpi);
  } else {
    AdjustWindowRectEx(&rect, kMainStyle, FALSE, kMainExStyle);
  }
  return rect;
}

int ScaleBetween(int pixels, UINT from, UINT to) {
  return MulDiv(pixels, static_cast<int>(to), static_cast<int>(from));
}

// The new screen's DPI, and the size the system suggests for it. The bounds
// are carried over to the new DPI first, so that they do not hold the
// suggested size to the old screen's pixels; the program sets its own from
// the event.
void OnDpiChanged(HWND window, UINT dpi, const RECT& suggested) {
  ToolkitState& state = State();
  if (dpi == 0 || dpi == state.dpi) return;
  state.minClientWidth = ScaleBetween(state.minClientWidth, state.dpi, dpi);
  state.minClientHeight = ScaleBetween(state.minClientHeight, state.dpi, dpi);
  state.maxClientHeight = ScaleBetween(state.maxClientHeight, state.dpi, dpi);
  state.dpi = dpi;
  Event event;
  event.type = EventType::kScaleChanged;
  QueueOwnEvent(event);
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnMinMaxInfo(MINMAXINFO* info) {
  const ToolkitState& state = State();
  if (state.minClientWidth > 0 || state.minClientHeight > 0) {
    const RECT minimum = OuterRectForClient(state.minClientWidth, state.minClientHeight);
    info->ptMinTrackSize.x = minimum.right - minimum.left;
    info->ptMinTrackSize.y = minimum.bottom - minimum.top;
  }
  if (state.maxClientHeight > 0) {
    const RECT maximum = OuterRectForClient(state.minClientWidth, state.maxClientHeight);
    info->ptMaxTrackSize.y = maximum.bottom - maximum.top;
    info->ptMaxSize.y = info->ptMaxTrackSize.y;
  }
}

// Messages that the main window and the panels answer alike: a panel passes
// its children's notifications on to the main window.
bool CommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      result = 0;
      return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (State().textColours.count(reinterpret_cast<HWND>(lParam)) != 0) {
        result = OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        return true;
      }
      return false;
    case WM_DRAWITEM:
      DrawOwnerDrawnGadget(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      // High contrast on or off: every gadget is drawn again in the new colours.
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      return false;
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wParam))) {
        result = TRUE;
        return true;
      }
      return false;
    case WM_DROPFILES:
      // Sent rather than posted: the drop still becomes an event.
      QueueOwnEvent(DroppedFilesEvent(reinterpret_cast<HDROP>(wParam)));
      result = 0;
      return true;
    default: (void)window; return false;
  }
}

LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonMessage(window, message, wParam, lParam, result)) return result;
  ToolkitState& state = State();
  switch (message) {
    case WM_CLOSE: {
      Event event;
      event.type = EventType::kClose;
      QueueOwnEvent(event);
      return 0;
    }
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        Event event;
        event.type = EventType::kSized;
        QueueOwnEvent(event);
      }
      return 0;
    case WM_ENDSESSION:
      // The session ends: once this returns the process may be ended at
      // any moment, so the program saves now and ends by itself.
      if (wParam != FALSE && state.endRequested != nullptr) {
        state.endRequested(state.endRequestedData);
        ExitProcess(0);
      }
      return 0;
    case WM_COPYDATA:
      return static_cast<LRESULT>(sys::AnswerHandOverMessage(reinterpret_cast<const COPYDATASTRUCT*>(lParam)));
    case WM_GETMINMAXINFO: OnMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case kDpiChangedMessage: OnDpiChanged(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_ACTIVATE:
      // Give the focus back to the control that had it, as a dialog does.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) state.focusBeforeDeactivation = focus;
      } else if (state.focusBeforeDeactivation != nullptr && IsWindow(state.focusBeforeDeactivation)) {
        SetFocus(state.focusBeforeDeactivation);
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_DROPFILES) {
    return SendMessageW(State().window, message, wParam, lParam);
  }
  LRESULT result = 0;
  if (CommonMessage(panel, message, wParam, lParam, result)) return result;
  return DefWindowProcW(panel, message, wParam, lParam);
}

}  // namespace

bool RegisterWindowClasses() {
  ToolkitState& state = State();
  WNDCLASSEXW main = {};
  main.cbSize = sizeof main;
  main.lpfnWndProc = MainWindowProcedure;
  main.hInstance = state.instance;
  main.hIcon = LoadIconW(state.instance, MAKEINTRESOURCEW(kIconResource));
  main.hIconSm = static_cast<HICON>(LoadImageW(state.instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  main.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  main.lpszClassName = ::quillbox::win32::kMainWindowClass;
  if (RegisterClassExW(&main) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  WNDCLASSEXW panel = {};
  panel.cbSize = sizeof panel;
  panel.lpfnWndProc = PanelProcedure;
  panel.hInstance = state.instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  panel.lpszClassName = kPanelClass;
  return RegisterClassExW(&panel) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

const wchar_t* PanelClassName() { return kPanelClass; }

UINT SystemDpi() {
  UINT dpi = Dpi().forSystem != nullptr ? Dpi().forSystem() : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    if (screen != nullptr) {
      dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
      ReleaseDC(nullptr, screen);
    }
  }
  return dpi > 0 ? dpi : 96;
}

UINT WindowDpi(HWND window) {
  const UINT dpi = Dpi().forWindow != nullptr ? Dpi().forWindow(window) : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

int AtCurrentDpi(int pixels) { return MulDiv(pixels, static_cast<int>(State().dpi), 96); }

}  // namespace win32

using win32::State;

Size OuterSizeForClient(int clientWidth, int clientHeight) {
  const RECT rect = win32::OuterRectForClient(clientWidth, clientHeight);
  return Size{rect.right - rect.left, rect.bottom - rect.top};
}

double DisplayScale() { return State().dpi / 96.0; }

Size PrimaryScreenSize() { return Size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

bool OpenMainWindow(const WindowSpec& def) {
  win32::ToolkitState& state = State();
  if (state.window != nullptr) return false;
  quillbox::win32::StartMark("window");
  const Size outer = OuterSizeForClient(def.clientWidth, def.clientHeight);
  // Topmost from its creation: once it owns its tooltips (a topmost popup),
  // a later SetWindowPos(HWND_TOPMOST) does not always hold (under Wine it never does).
  // The tooltips are made after the first paint, with the gadgets below the fold.
  state.window = CreateWindowExW(win32::kMainExStyle | WS_EX_TOPMOST, ::quillbox::win32::kMainWindowClass,
                                 win32::Wide(def.title), win32::kMainStyle, def.outerPosition.x, def.outerPosition.y,
                                 outer.width, outer.height, nullptr, nullptr, state.instance, nullptr);
  if (state.window == nullptr) return false;
  // A window opened on a screen of another DPI than the one it was sized for
  // is scaled as a move there would scale it.
  const UINT dpi = win32::WindowDpi(state.window);
  if (dpi != state.dpi) {
    RECT rect = {};
    GetWindowRect(state.window, &rect);
    rect.right = rect.left + win32::ScaleBetween(outer.width, state.dpi, dpi);
    rect.bottom = rect.top + win32::ScaleBetween(outer.height, state.dpi, dpi);
    win32::OnDpiChanged(state.window, dpi, rect);
  }
  quillbox::win32::StartMark("window made");
  return true;
}

void SetClientSizeBounds(int minWidth, int minHeight, int maxHeight) {
  win32::ToolkitState& state = State();
  state.minClientWidth = minWidth;
  state.minClientHeight = minHeight;
  state.maxClientHeight = maxHeight;
}

int ClientWidth() {
  RECT rect = {};
  if (State().window == nullptr || !GetClientRect(State().window, &rect)) return 0;
  return rect.right - rect.left;
}

int ClientHeight() {
  RECT rect = {};
  if (State().window == nullptr || !GetClientRect(State().window, &rect)) return 0;
  return rect.bottom - rect.top;
}

Point OuterPosition() {
  RECT rect = {};
  if (State().window == nullptr || !GetWindowRect(State().window, &rect)) return Point{};
  return Point{rect.left, rect.top};
}

WindowState GetWindowState() {
  const HWND window = State().window;
  if (window != nullptr && IsIconic(window)) return WindowState::kMinimised;
  if (window != nullptr && IsZoomed(window)) return WindowState::kMaximised;
  return WindowState::kNormal;
}

void SetClientHeight(int height) {
  const HWND window = State().window;
  if (window == nullptr) return;
  // What the new height uncovers must be there.
  win32::MakeLaterGadgets();
  const Size outer = OuterSizeForClient(ClientWidth(), height);
  SetWindowPos(window, nullptr, 0, 0, outer.width, outer.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowMainWindow() {
  win32::ToolkitState& state = State();
  const HWND window = state.window;
  if (window == nullptr) return;
  quillbox::win32::StartMark("show");
  ShowWindow(window, SW_SHOWNORMAL);
  quillbox::win32::StartMark("shown");
  UpdateWindow(window);
  quillbox::win32::StartMark("painted");
  // Before any key can open them.
  win32::GiveListsTheirRoom();
  SetForegroundWindow(window);
  // The first frame is painted: what it did not need is made in the event
  // loop's first idle moment (or at once where the program asks for it).
  state.painted = true;
}

void MakeTopmost() {
  if (State().window != nullptr) {
    SetWindowPos(State().window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void RaiseMainWindow() {
  const HWND window = win32::State().window;
  if (window == nullptr) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

}  // namespace quillbox::toolkit
