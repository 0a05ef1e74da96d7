// The start's marks as debug strings (a build with QUILLBOX_START_MARKS=ON):
// each with the performance counter's time in milliseconds, finer than the
// debug channel's own.
#include "platform/win32/start_marks.h"

#include <cstdio>

#include "platform/win32/wide.h"

namespace quillbox::win32 {

void StartMark(const char* what) {
  LARGE_INTEGER now = {}, frequency = {};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  char line[160];
  std::snprintf(line, sizeof line, "mark %.3f %s",
                static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart), what);
  OutputDebugStringA(line);
}

}  // namespace quillbox::win32
