// The process on Windows: its file and folders.
#include "platform/win32/wide.h"

#include "platform/system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillbox::sys {

using win32::TextFromWide;
using win32::GrowingText;
using win32::Wide;

PathRules SystemPathRules() { return kWindowsPaths; }

Text ProgramFileName() {
  // GetModuleFileNameW cuts the name to the buffer and returns its size when
  // it did not fit, so the buffer grows until the length comes back smaller.
  return GrowingText([](wchar_t* buffer, DWORD capacity) { return GetModuleFileNameW(nullptr, buffer, capacity); });
}

Text CurrentDirectory() {
  // With a buffer too small the result is the size needed, terminator included.
  return GrowingText([](wchar_t* buffer, DWORD capacity) { return GetCurrentDirectoryW(capacity, buffer); });
}

bool SetCurrentDirectory(const Text& folder) { return !folder.empty() && SetCurrentDirectoryW(Wide(folder)) != 0; }

Text AbsolutePath(const Text& path) {
  if (path.empty()) return path;
  const Text full = GrowingText(
      [&path](wchar_t* buffer, DWORD capacity) { return GetFullPathNameW(Wide(path), capacity, buffer, nullptr); });
  return full.empty() ? path : full;
}

Text SettingsPathFor(const Text& programFolder) { return programFolder + u"Quillbox.ini"; }

Text PrivateFolder() {
  return GrowingText([](wchar_t* buffer, DWORD capacity) { return GetTempPathW(capacity, buffer); });
}

void Pause(int milliseconds) { Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0); }

}  // namespace quillbox::sys
