// Creating, filling and measuring files.
#include <windows.h>

#include <string>

#include "platform/system.h"
#include "platform/win32/wide_text.h"

namespace quillbox::sys {
namespace {

using win32::WidePath;

// Loops because WriteFile may take fewer bytes than offered. A call that succeeds with nothing
// written counts as failure, or the loop would never end. Empty input succeeds without a write.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so 4 GiB (0x100000000) cast directly would become 0; capped, it
    // goes out in four chunks of 1 GiB.
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A file whose information cannot be read counts as a link, so the caller refuses it.
bool IsLink(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return !GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// CloseHandle stands first so that the handle is closed even when `ok` is already false.
bool CloseChecked(HANDLE file, bool ok) { return CloseHandle(file) != FALSE && ok; }

}  // namespace

// The link itself is opened, never what it points to, and then refused.
bool WriteNewFile(const Text& path, std::string_view bytes) {
  if (path.empty()) return false;
  const std::wstring wide = WidePath(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // CREATE_ALWAYS is denied on an existing hidden or system file unless those attributes are
    // passed too; OPEN_EXISTING takes such a file and keeps its attributes.
    file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // OPEN_EXISTING leaves the old bytes in place. The file pointer is still at 0, so SetEndOfFile
    // empties the file, but only after the link check.
    if (IsLink(file) || !SetEndOfFile(file)) return CloseChecked(file, false);
  }
  if (IsLink(file)) return CloseChecked(file, false);
  return CloseChecked(file, WriteAll(file, bytes));
}

bool FillFileIfEmpty(const Text& path, std::string_view bytes) {
  if (path.empty()) return false;
  HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) != FALSE;
  // A file that already has content is left alone and still reported as success.
  if (ok && size.QuadPart == 0) ok = WriteAll(file, bytes);
  return CloseChecked(file, ok);
}

bool RemoveFile(const Text& path) { return !path.empty() && DeleteFileW(WidePath(path).c_str()) != FALSE; }

// Gives -1 when the path is empty or cannot be queried and -2 for a folder, so callers must test
// for negatives before using the size.
std::int64_t FileSize(const Text& path) {
  if (path.empty()) return -1;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace quillbox::sys
