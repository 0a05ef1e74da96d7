// Folders on Windows: attributes, listings with a pattern, the desktop folder
// and an Explorer window.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

// The boundary's operation shares its name with the Win32 macro.
#undef GetFileAttributes

#include <cwchar>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/win32/wide_text.h"

namespace quillbox::sys {
namespace {

using win32::TextFromWide;
using win32::WideFromText;
using win32::WidePath;

// The known folder "Profile" ({5E6C858F-0E22-4760-9AFE-EA3317B67173}), so that
// the system services need no GUID library.
constexpr GUID kProfileFolder = {0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};

bool EndsWithSeparator(const Text& path) { return !path.empty() && (path.back() == u'\\' || path.back() == u'/'); }

}  // namespace

FileAttributes GetFileAttributes(const Text& path) {
  FileAttributes attributes;
  if (path.empty()) return attributes;
  const DWORD found = ::GetFileAttributesW(WidePath(path).c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return attributes;
  attributes.readable = true;
  attributes.folder = (found & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return attributes;
}

std::vector<FolderEntry> ListFolder(const Text& folder, const Text& pattern) {
  std::vector<FolderEntry> entries;
  Text query = folder;
  if (!EndsWithSeparator(query)) query += u'\\';
  query += pattern;
  // The system matches the pattern by its own file-name rules, without regard to case.
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(WidePath(query).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    entries.push_back(FolderEntry{TextFromWide(found.cFileName, std::wcslen(found.cFileName)),
                                  (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

Text DefaultPlaceFolder() {
  PWSTR profile = nullptr;
  Text folder;
  if (SUCCEEDED(SHGetKnownFolderPath(kProfileFolder, 0, nullptr, &profile)) && profile != nullptr) {
    folder = TextFromWide(profile, std::wcslen(profile));
  }
  CoTaskMemFree(profile);
  // Without a profile the bare name is taken against the current directory.
  if (folder.empty()) return u"Desktop\\";
  if (!EndsWithSeparator(folder)) folder += u'\\';
  return folder + u"Desktop\\";
}

void ExploreFolder(const Text& folder) {
  const std::wstring wide = WideFromText(folder);
  // An Explorer window that does not open is not reported.
  ShellExecuteW(nullptr, L"explore", wide.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace quillbox::sys
