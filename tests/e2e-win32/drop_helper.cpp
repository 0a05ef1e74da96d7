// Injected into quillbox.exe by the end-to-end driver: builds a DROPFILES
// block in the target's own global memory, as the shell would, and posts it.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>

// The request the driver writes into the target's memory: the window to drop
// on, the drop point, and the paths, each ended by a null, then one more null.
struct DropRequest {
  HWND target;
  POINT point;
  wchar_t paths[1];
};

extern "C" __declspec(dllexport) DWORD WINAPI DeliverDrop(LPVOID parameter) {
  const auto* request = static_cast<const DropRequest*>(parameter);
  const wchar_t* end = request->paths;
  while (*end != L'\0') end += std::wcslen(end) + 1;
  const SIZE_T characters = static_cast<SIZE_T>(end - request->paths) + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + characters * sizeof(wchar_t));
  if (memory == nullptr) return 1;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = request->point;
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), request->paths, characters * sizeof(wchar_t));
  GlobalUnlock(memory);
  if (!PostMessageW(request->target, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0)) {
    GlobalFree(memory);
    return 2;
  }
  return 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
