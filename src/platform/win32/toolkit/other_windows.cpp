// Other programs' top-level windows: found by their exact title and brought
// back to the front.
#include "platform/win32/toolkit/state.h"

namespace quillbox::toolkit {

WindowHandle FindTopLevelWindow(const Text& title) {
  return reinterpret_cast<WindowHandle>(FindWindowW(nullptr, win32::Wide(title)));
}

void RestoreAndRaise(WindowHandle window) {
  const HWND handle = reinterpret_cast<HWND>(window);
  if (handle == nullptr) return;
  ShowWindow(handle, SW_RESTORE);
  SetForegroundWindow(handle);
}

}  // namespace quillbox::toolkit
