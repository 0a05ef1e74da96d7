// System messages become the program's events here.
//
// An event arrives in one of two ways: straight from the system message that
// caused it (control notifications, menu choices and shortcuts, dropped files,
// the right button over a control), or through the toolkit's own queue (close
// requests, size events, the drop-down list's change of selection and a
// string field's own focus kinds), which a wait serves first. Of the
// notifications of one dispatched message only the last becomes the event, and
// notifications sent while the program itself changes a control are dropped.
#include "platform/win32/toolkit/state.h"

#include <shellapi.h>

#include "platform/system.h"
#include "platform/win32/start_marks.h"

namespace quillbox::toolkit {

using win32::State;

namespace win32 {

namespace {

// A notification straight from a message: while WaitEvent dispatches one, the
// last of its notifications wins; a notification outside a dispatch (a message
// sent by another program, or a focus move the program made) is queued.
void Deliver(const Event& event) {
  ToolkitState& state = State();
  if (state.dispatching) {
    state.direct = event;
  } else {
    QueueOwnEvent(event);
  }
}

Event GadgetEvent(int gadget, GadgetEventKind kind) {
  return Event{.type = EventType::kGadget, .gadget = gadget, .kind = kind, .id = 0, .files = {}};
}

// An edit control's notification code as the program's kind; none for a code
// the program has no word for.
std::optional<GadgetEventKind> EditKind(int code) {
  switch (code) {
    case EN_SETFOCUS: return GadgetEventKind::kFocusGained;
    case EN_KILLFOCUS: return GadgetEventKind::kFocusLost;
    case EN_CHANGE: return GadgetEventKind::kTextChanged;
    case EN_UPDATE: return GadgetEventKind::kAboutToRedraw;
    case EN_ERRSPACE:
    case EN_MAXTEXT: return GadgetEventKind::kOutOfRoom;
    case EN_HSCROLL:
    case EN_VSCROLL: return GadgetEventKind::kScrolled;
    case EN_ALIGN_LTR_EC:
    case EN_ALIGN_RTL_EC: return GadgetEventKind::kDirectionChanged;
    default: return std::nullopt;
  }
}

}  // namespace

void QueueOwnEvent(const Event& event) {
  ToolkitState& state = State();
  state.ownQueue.PostOwn(event);
  // Queued outside a dispatch, by a message another program sent while the
  // loop waited (a WM_SETTEXT, say): a posted wake-up ends that wait, so the
  // event comes before whatever that program posts next (the Return after
  // the text).
  if (!state.dispatching && state.window != nullptr) PostMessageW(state.window, WM_NULL, 0, 0);
}

void OnCommand(WPARAM wParam, LPARAM lParam) {
  ToolkitState& state = State();
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (lParam == 0) {
    // A menu item (code 0) or a shortcut (code 1).
    Event event;
    event.type = EventType::kMenu;
    event.id = id;
    Deliver(event);
    return;
  }
  if (state.programChanging > 0) return;
  const GadgetInfo* gadget = FindGadget(id);
  if (gadget == nullptr || gadget->handle != reinterpret_cast<HWND>(lParam)) return;
  switch (gadget->kind) {
    case GadgetKind::kDropDownList:
      if (code == CBN_SELCHANGE) QueueOwnEvent(GadgetEvent(id, GadgetEventKind::kSelectionChanged));
      return;
    case GadgetKind::kStringField:
      if (const std::optional<GadgetEventKind> kind = EditKind(code)) Deliver(GadgetEvent(id, *kind));
      if (code == EN_SETFOCUS) QueueOwnEvent(GadgetEvent(id, GadgetEventKind::kOwnFocusGained));
      if (code == EN_KILLFOCUS) QueueOwnEvent(GadgetEvent(id, GadgetEventKind::kOwnFocusLost));
      return;
    case GadgetKind::kButton:
    case GadgetKind::kCheckBox:
    case GadgetKind::kOptionButton:
      if (code == BN_CLICKED) Deliver(GadgetEvent(id, GadgetEventKind::kClicked));
      return;
    case GadgetKind::kClickableText:
      if (code == BN_CLICKED) Deliver(GadgetEvent(id, GadgetEventKind::kClicked));
      if (code == BN_DOUBLECLICKED) Deliver(GadgetEvent(id, GadgetEventKind::kDoubleClicked));
      return;
    default: return;
  }
}

}  // namespace win32

// The gadget a message for `control` belongs to: the control itself or the
// nearest enclosing gadget (a combo box's own child windows).
int win32::OwningGadget(HWND control) {
  const HWND window = State().window;
  for (HWND walk = control; walk != nullptr && walk != window; walk = GetParent(walk)) {
    const int number = win32::GadgetNumber(walk);
    if (number != 0) return number;
  }
  return 0;
}

namespace {

bool IsKeyDown(const MSG& message) { return message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN; }
bool IsKeyUp(const MSG& message) { return message.message == WM_KEYUP || message.message == WM_SYSKEYUP; }

// Shift+F10 and the Menu key: down asks for the menu, up is taken with it
// (F10 alone would go on into the window menu, the Menu key's release into
// the control's own menu).
bool IsContextMenuKey(const MSG& message) {
  if (message.wParam == VK_APPS) return true;
  return message.wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

// While a drop-down list is open its keys are its own: Escape and Return
// only close it, F4 opens and closes it as everywhere in Windows.
bool ListTakesTheKey(const MSG& message, const win32::GadgetInfo* focused) {
  if (focused == nullptr || focused->kind != GadgetKind::kDropDownList || !IsKeyDown(message)) return false;
  if (message.wParam == VK_F4) return true;
  return SendMessageW(focused->handle, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
}

bool IsClickableText(HWND control) {
  const int gadget = win32::GadgetNumber(control);
  const win32::GadgetInfo* info = gadget != 0 ? win32::FindGadget(gadget) : nullptr;
  return info != nullptr && info->kind == GadgetKind::kClickableText;
}

// The mouse on the toggle: its button is pressed by the keyboard only, so a
// click leaves the keyboard where it was (typing goes on in the name), as on
// GTK. A double-click is a click and a double-click; its release is no
// third.
bool TakeToggleClick(const MSG& message, std::optional<Event>& event) {
  if (!IsClickableText(message.hwnd)) return false;
  win32::ToolkitState& state = State();
  Event click{.type = EventType::kGadget,
              .gadget = win32::GadgetNumber(message.hwnd),
              .kind = GadgetEventKind::kClicked,
              .id = 0,
              .files = {}};
  switch (message.message) {
    case WM_LBUTTONDOWN: return true;
    case WM_LBUTTONDBLCLK:
      state.releaseAfterDoubleClick = true;
      click.kind = GadgetEventKind::kDoubleClicked;
      event = click;
      return true;
    case WM_LBUTTONUP:
      if (!state.releaseAfterDoubleClick) event = click;
      state.releaseAfterDoubleClick = false;
      return true;
    default: return false;
  }
}

// Keys that become an event of their own rather than a message for a
// control; their releases are taken with them.
bool TakeKey(const MSG& message, int focus, std::optional<Event>& event) {
  const win32::GadgetInfo* focused = focus != 0 ? win32::FindGadget(focus) : nullptr;
  const bool down = IsKeyDown(message);
  if (!down && !IsKeyUp(message)) return false;
  if (IsContextMenuKey(message)) {
    if (down) event = Event{.type = EventType::kContextMenuKey, .gadget = focus, .kind = {}, .id = 0, .files = {}};
    return true;
  }
  // Return presses the toggle that has the focus, as Space does.
  if (focused != nullptr && focused->kind == GadgetKind::kClickableText && message.wParam == VK_RETURN) {
    if (down)
      event =
          Event{.type = EventType::kGadget, .gadget = focus, .kind = GadgetEventKind::kClicked, .id = 0, .files = {}};
    return true;
  }
  return false;
}

// Dispatches one message; an event straight from it, if any.
std::optional<Event> DispatchOne(MSG& message) {
  win32::ToolkitState& state = State();
  const HWND window = state.window;
  const bool forWindow = window != nullptr && (message.hwnd == window || IsChild(window, message.hwnd));

  if (forWindow && message.message == WM_DROPFILES) {
    // Dropped on the window or any control: the window takes it.
    return win32::DroppedFilesEvent(reinterpret_cast<HDROP>(message.wParam));
  }

  const int focus = forWindow ? win32::OwningGadget(GetFocus()) : 0;
  if (forWindow) {
    std::optional<Event> taken;
    if (TakeKey(message, focus, taken) || TakeToggleClick(message, taken)) return taken;
  }

  state.direct.reset();
  state.dispatching = true;
  bool handled = false;
  if (forWindow) {
    const bool listKey = ListTakesTheKey(message, focus != 0 ? win32::FindGadget(focus) : nullptr);
    const HACCEL shortcuts = listKey ? nullptr : win32::ShortcutTable();
    handled = shortcuts != nullptr && TranslateAcceleratorW(window, shortcuts, &message) != 0;
    if (!handled) handled = IsDialogMessageW(window, &message) != 0;
  }
  if (!handled) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  state.dispatching = false;

  if (forWindow && message.message == WM_RBUTTONUP) {
    // Over the window's own background it is nothing the program acts on.
    Event event;
    event.type = message.hwnd == window ? EventType::kOther : EventType::kRightButtonUp;
    event.gadget = message.hwnd == window ? 0 : win32::OwningGadget(message.hwnd);
    return event;
  }
  std::optional<Event> direct = state.direct;
  state.direct.reset();
  return direct;
}

Event ProcessEvent() {
  win32::ToolkitState& state = State();
  state.lastProcessEvent = GetTickCount64();
  Event event;
  event.type = EventType::kProcess;
  event.id = state.watchedProcess;
  return event;
}

// While a process is watched: its news, or its clock, as an event; or else
// the next system message in `message` (false in `gotMessage` when the wait
// was only woken by input that is to be peeked again).
std::optional<Event> NextMessageOrProcessEvent(MSG& message, bool& gotMessage) {
  win32::ToolkitState& state = State();
  gotMessage = false;
  if (GetTickCount64() - state.lastProcessEvent >= static_cast<ULONGLONG>(kProcessTickMilliseconds)) {
    return ProcessEvent();
  }
  gotMessage = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
  if (gotMessage) return std::nullopt;
  std::vector<HANDLE> handles;
  for (std::intptr_t waitable : sys::ProcessWaitables(state.watchedProcess)) {
    handles.push_back(reinterpret_cast<HANDLE>(waitable));
  }
  const DWORD count = static_cast<DWORD>(handles.size());
  const DWORD woke = MsgWaitForMultipleObjectsEx(count, handles.data(), static_cast<DWORD>(kProcessTickMilliseconds),
                                                 QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woke < WAIT_OBJECT_0 + count || woke == WAIT_TIMEOUT) return ProcessEvent();
  return std::nullopt;
}

}  // namespace

void WatchProcess(int process) {
  State().watchedProcess = process;
  State().lastProcessEvent = GetTickCount64();
}

void StopWatchingProcess(int process) {
  win32::ToolkitState& state = State();
  if (process == 0 || process != state.watchedProcess) return;
  // News still waiting names a process the program no longer follows.
  state.watchedProcess = 0;
}

Event WaitEvent() {
  quillbox::win32::StartMark("wait");
  win32::ToolkitState& state = State();
  for (;;) {
    if (!state.ownQueue.Empty()) return state.ownQueue.Take();
    MSG message{};
    // What the first frame did not need is made once the loop has nothing
    // else to do: after the window's first paint has reached the screen and
    // the system's messages of its showing are answered.
    if (state.painted && win32::LaterGadgetsPending() && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) == FALSE) {
      win32::MakeLaterGadgets();
      continue;
    }
    if (state.watchedProcess != 0) {
      bool gotMessage = false;
      if (std::optional<Event> news = NextMessageOrProcessEvent(message, gotMessage)) return *news;
      if (!gotMessage) continue;
      if (message.message == WM_QUIT) {
        Event event;
        event.type = EventType::kClose;
        return event;
      }
    } else {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) {
        // WM_QUIT or a broken queue: nothing more will come; ask the program to close.
        Event event;
        event.type = EventType::kClose;
        return event;
      }
    }
    if (std::optional<Event> event = DispatchOne(message)) return *event;
  }
}

}  // namespace quillbox::toolkit
