// Screen coordinates of the main window's gadgets and of the mouse cursor.
#include "platform/win32/toolkit/state.h"

namespace quillbox::toolkit {

using win32::GadgetHandle;
using win32::State;

Point ClientToScreen(int gadget, Point client) {
  const HWND handle = gadget == 0 ? State().window : GadgetHandle(gadget);
  POINT point = {client.x, client.y};
  if (handle != nullptr) ::ClientToScreen(handle, &point);
  return Point{point.x, point.y};
}

Rect GadgetScreenRect(int gadget) {
  RECT rect = {};
  const HWND handle = GadgetHandle(gadget);
  if (handle == nullptr || !GetWindowRect(handle, &rect)) return Rect{};
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

Point CursorPosition() {
  POINT point = {};
  GetCursorPos(&point);
  return Point{point.x, point.y};
}

}  // namespace quillbox::toolkit
