// Files dropped on the main window or any of its controls (WM_DROPFILES).
#include "platform/win32/toolkit/state.h"

#include <shellapi.h>

#include <string>

namespace quillbox::toolkit {

using win32::State;

namespace win32 {

Event DroppedFilesEvent(HDROP drop) {
  Event event;
  event.type = EventType::kFilesDropped;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
    event.files.push_back(TextFromWide(path.data(), copied));
  }
  DragFinish(drop);
  return event;
}

}  // namespace win32

void AcceptDroppedFiles() {
  // What DragAcceptFiles does, without loading the shell's library before the window is up.
  const HWND window = State().window;
  if (window != nullptr)
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
}

}  // namespace quillbox::toolkit
