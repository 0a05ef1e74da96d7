// Starts a program and reports, in milliseconds, how long it took until a
// visible top-level window with the given title could be found, then closes
// that window and waits for the program to end.
//   wine_window_timer "<title>" <program> [parameters...]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wine_window_timer <title> <program> [parameters...]\n");
    return 2;
  }
  std::wstring line = L"\"" + std::wstring(argv[2]) + L"\"";
  for (int i = 3; i < argc; ++i) line += L" \"" + std::wstring(argv[i]) + L"\"";
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION process = {};
  const auto begin = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) return 1;
  HWND window = nullptr;
  while (window == nullptr || !IsWindowVisible(window)) {
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) return 1;
    window = FindWindowW(nullptr, argv[1]);
  }
  const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  std::printf("%.1f\n", elapsed);
  PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return 0;
}
