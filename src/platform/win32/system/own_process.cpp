// The process on Windows: its file and folders.
#include "platform/win32/wide.h"

#include "platform/system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillbox::sys {

using win32::GrowingText;
using win32::TextFromWide;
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

namespace {

// The system's own words for an error code, without the line end it adds.
Text SystemMessage(DWORD error) {
  wchar_t* words = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  Text text;
  if (length != 0 && words != nullptr) text = TextFromWide(words, length);
  if (words != nullptr) LocalFree(words);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) text.pop_back();
  return text;
}

}  // namespace

// The packing list's %temp% is the variable temp: without it no folder is named.
PrivateFolderCheck CheckPrivateFolder() {
  PrivateFolderCheck check;
  const Text named = ExpandEnvironment(u"%temp%");
  if (named.empty() || named == u"%temp%") {
    check.problem = FolderProblem::kNotNamed;
    return check;
  }
  const DWORD attributes = GetFileAttributesW(Wide(named));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    check.folder = named;
    check.problem = FolderProblem::kCannotCreate;
    check.systemReason = SystemMessage(GetLastError());
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    check.folder = named;
    check.problem = FolderProblem::kNotAFolder;
  }
  return check;
}

}  // namespace quillbox::sys
