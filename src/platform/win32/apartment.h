// COM on the GUI thread, which the requesters and the shell's actions need:
// a single-threaded apartment entered at the first of those calls, not at
// start-up, so that the window does not wait for COM's libraries (they are
// loaded at their first call, see cmake/win32.cmake).
#pragma once

#include <windows.h>
#include <objbase.h>

namespace quillbox::win32 {

inline bool& InComApartment() {
  static bool entered = false;
  return entered;
}

inline void EnterComApartment() {
  if (InComApartment()) return;
  InComApartment() = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

inline void LeaveComApartment() {
  if (!InComApartment()) return;
  CoUninitialize();
  InComApartment() = false;
}

}  // namespace quillbox::win32
