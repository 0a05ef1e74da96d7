// Files on Windows: reading one whole, replacing one atomically (written
// beside, then moved over it), creating, filling and measuring files,
// attributes and listings with a pattern.
#include <windows.h>

// The boundary's operation shares its name with the Win32 macro.
#undef GetFileAttributes

#include <cwchar>
#include <string>

#include "platform/system.h"
#include "platform/win32/handles.h"
#include "platform/win32/system/common.h"
#include "platform/win32/system/replace_steps.h"
#include "platform/win32/wide_text.h"

namespace quillbox::sys {
namespace {

using win32::EndsWithSeparator;
using win32::IsSeparator;
using win32::TextFromWide;
using win32::WidePath;

// The default `write` step of ReplaceFileSteps, also called directly by WriteNewFile and
// FillFileIfEmpty. It repeats until all bytes are taken, since one WriteFile may accept only part
// of them.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // The length parameter is a DWORD, so larger input is split: 2.5 GiB goes out as 1, 1 and 0.5
    // GiB.
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    // Success with nothing written is treated as failure; otherwise the loop could spin forever.
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// The handle is closed whatever `ok` says, and a failed close turns success into failure.
bool CloseChecked(HANDLE file, bool ok) { return CloseHandle(file) != FALSE && ok; }

using FileHandle = win32::ScopedHandle;

bool IsFolder(const Text& path) {
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates every missing folder above `path`.
bool CreateParentFolders(const Text& path) {
  // For "C:\data\x.ini" the first loop stops at 8, just after the separator, and the second at 7,
  // which leaves "C:\data". Runs of separators are skipped together.
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  if (end == 0) return true;
  const Text parent = path.substr(0, end);
  // A drive such as "C:" cannot be created, and an existing folder needs no work above it; both
  // end the recursion.
  if (parent.back() == u':' || IsFolder(parent)) return true;
  // Parents first, because CreateDirectoryW makes only the last folder of a path.
  if (!CreateParentFolders(parent)) return false;
  // A folder that someone else created since the check above is accepted.
  return CreateDirectoryW(WidePath(parent).c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

HANDLE CreateBeside(const Text& beside) {
  return CreateFileW(WidePath(beside).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool RenameOver(const Text& beside, const Text& path) {
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // There is no file to replace yet. Without MOVEFILE_REPLACE_EXISTING the move fails if one has
    // appeared since the check.
    return MoveFileExW(WidePath(beside).c_str(), WidePath(path).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  }
  // ReplaceFileW gives the new file the old one's attributes; Wine's does
  // not, so they are set again (a no-op on Windows).
  const bool replaced = ReplaceFileW(WidePath(path).c_str(), WidePath(beside).c_str(), nullptr,
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  if (replaced) SetFileAttributesW(WidePath(path).c_str(), attributes);
  return replaced;
}

// A file that cannot be queried is treated as a link, so that WriteNewFile refuses it.
bool IsLink(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return !GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The file rewritten where it stands, in one write from its start, filler
// covering the old content's tail, then cut to length.
bool RewriteInPlace(const Text& path, std::string_view bytes, std::string_view filler) {
  // OPEN_EXISTING neither creates nor truncates, so the old size can still be measured below.
  FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file.IsOpen() || !GetFileSizeEx(file.get(), &size)) return false;
  std::string content(bytes);
  // Only whole fillers are added, never past the old size: 10 new bytes, a filler of 4 and an old
  // size of 21 give 18, and the cut then drops the last 3 old bytes. New content longer than the
  // old gets no filler.
  const std::size_t oldSize = static_cast<std::size_t>(size.QuadPart);
  while (!filler.empty() && content.size() + filler.size() <= oldSize) content += filler;
  // The write leaves the file pointer at the end of the content, which is where SetEndOfFile cuts.
  // If a step fails the rest is skipped and the destructor closes the file.
  return win32::ReplaceFileSteps().write(file.get(), content) && SetEndOfFile(file.get()) != 0 &&
         FlushFileBuffers(file.get()) != 0 && file.Close();
}

}  // namespace

FileRead ReadWholeFile(const Text& path) {
  FileRead result;
  if (path.empty()) return result;
  FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) {
    const DWORD error = GetLastError();
    result.status = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? ReadStatus::kMissing
                                                                                     : ReadStatus::kUnreadable;
    return result;
  }
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      result.bytes.clear();
      result.status = ReadStatus::kUnreadable;
      return result;
    }
    if (got == 0) break;
    result.bytes.append(buffer, got);
  }
  result.status = ReadStatus::kOk;
  return result;
}

// The lock is a named mutex, which names no folder: the replace goes by the path.
bool ReplaceFileAtomically(const Text& path, std::string_view bytes, std::string_view filler, std::intptr_t) {
  if (path.empty() || !CreateParentFolders(path)) return false;
  const DWORD oldAttributes = GetFileAttributesW(WidePath(path).c_str());
  const bool exists = oldAttributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (oldAttributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // One fixed name beside the file: a killed save leaves at most that one,
  // which the next save overwrites.
  const Text beside = path + u".new";
  const win32::ReplaceSteps& steps = win32::ReplaceFileSteps();
  {
    FileHandle file(steps.createBeside(beside));
    if (!file.IsOpen()) {
      const bool folderRefused = GetLastError() == ERROR_ACCESS_DENIED;
      return exists && folderRefused && RewriteInPlace(path, bytes, filler);
    }
    const bool written = steps.write(file.get(), bytes) && FlushFileBuffers(file.get()) != 0;
    if (!file.Close() || !written) {
      DeleteFileW(WidePath(beside).c_str());
      return false;
    }
  }
  const bool replaced = steps.rename(beside, path);
  if (!replaced) DeleteFileW(WidePath(beside).c_str());
  return replaced;
}

// The link itself is opened, never what it points to, and then refused.
bool WriteNewFile(const Text& path, std::string_view bytes) {
  if (path.empty()) return false;
  const std::wstring wide = WidePath(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A hidden or system file refuses CREATE_ALWAYS when its attributes are not given as well, but
    // can be opened as it is.
    file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Checked before the cut, so that a link is not truncated; for an ordinary file the pointer is
    // at 0 and the cut empties it.
    if (IsLink(file) || !SetEndOfFile(file)) return CloseChecked(file, false);
  }
  if (IsLink(file)) return CloseChecked(file, false);
  return CloseChecked(file, WriteAll(file, bytes));
}

// A mutex of the whole system ("Global\\"), so that windows of two sessions
// that share a portable settings file wait for each other too; one of the
// session where that cannot be made. An abandoned mutex (its holder was
// killed) is acquired as well.
std::intptr_t LockForUpdate(const Text& path) {
  if (path.empty()) return 0;
  CreateParentFolders(path);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, win32::ObjectNameFor(L"Global\\Quillbox.Settings.", path).c_str());
  if (mutex == nullptr)
    mutex = CreateMutexW(nullptr, FALSE, win32::ObjectNameFor(L"Local\\Quillbox.Settings.", path).c_str());
  if (mutex == nullptr) return 0;
  const DWORD waited = WaitForSingleObject(mutex, 5000);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return 0;
  }
  return reinterpret_cast<std::intptr_t>(mutex);
}

// Windows reads tell no version (FileRead::version stays unknown): the file
// is read again whole.
FileRead ReadForUpdate(std::intptr_t, const Text& path, const FileVersion&) { return ReadWholeFile(path); }

void UnlockForUpdate(std::intptr_t lock) {
  if (lock == 0) return;
  const HANDLE mutex = reinterpret_cast<HANDLE>(lock);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

// The file beside is made new (CREATE_NEW opens no link), and MoveFileExW
// replaces a link at `path` itself, never what it points to.
bool ReplacePrivateFile(const Text& path, std::string_view bytes) {
  if (path.empty()) return false;
  const std::wstring beside = WidePath(path + u".new");
  DeleteFileW(beside.c_str());
  HANDLE file = CreateFileW(beside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (!CloseChecked(file, WriteAll(file, bytes)) ||
      !MoveFileExW(beside.c_str(), WidePath(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(beside.c_str());
    return false;
  }
  return true;
}

// Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
bool CommitFile(const Text& from, const Text& to) {
  if (from.empty() || to.empty()) return false;
  HANDLE file = CreateFileW(WidePath(from).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (IsLink(file)) return CloseChecked(file, false);
  if (!CloseChecked(file, FlushFileBuffers(file) != FALSE)) return false;
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool FillFileIfEmpty(const Text& path, std::string_view bytes) {
  if (path.empty()) return false;
  HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) != FALSE;
  if (ok && size.QuadPart == 0) ok = WriteAll(file, bytes);
  return CloseChecked(file, ok);
}

bool RemoveFile(const Text& path) { return !path.empty() && DeleteFileW(WidePath(path).c_str()) != FALSE; }

std::int64_t FileSize(const Text& path) {
  if (path.empty()) return -1;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  // Folders get -2, apart from the -1 for an empty path or a failed query.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
  // Widened before the shift, which would not fit in 32 bits: high 1 and low 5 give 4294967301.
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Opened for no access at all: any file or folder, even one in use.
FileIdentity IdentityOf(const Text& path) {
  FileIdentity identity;
  if (path.empty()) return identity;
  FileHandle file(CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.IsOpen() || !GetFileInformationByHandle(file.get(), &info)) return identity;
  identity.known = true;
  identity.device = info.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return identity;
}

FileAttributes GetFileAttributes(const Text& path) {
  FileAttributes attributes;
  if (path.empty()) return attributes;
  // The leading `::` picks the system's function in the global namespace.
  const DWORD found = ::GetFileAttributesW(WidePath(path).c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return attributes;
  // Means that the attributes could be read, not that the content can be opened.
  attributes.readable = true;
  attributes.folder = (found & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return attributes;
}

std::vector<FolderEntry> ListFolder(const Text& folder, const Text& pattern) {
  std::vector<FolderEntry> entries;
  Text query = folder;
  // Avoids a doubled separator: "C:\a" and "C:\a\" with "*.txt" both give "C:\a\*.txt".
  if (!EndsWithSeparator(query)) query += u'\\';
  query += pattern;
  // The system matches the pattern by its own file-name rules, without regard to case.
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(WidePath(query).c_str(), &found);
  // No match and a folder that cannot be searched look the same to the caller: an empty list.
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    // Nothing is filtered or sorted: "." and ".." are included when the pattern matches them, and
    // the order is the file system's.
    entries.push_back(FolderEntry{TextFromWide(found.cFileName, std::wcslen(found.cFileName)),
                                  (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(search, &found));
  // A search handle needs FindClose; CloseHandle, and so ScopedHandle, does not fit it.
  FindClose(search);
  return entries;
}

}  // namespace quillbox::sys

namespace quillbox::win32 {

// One table for the whole process, built at the first call. It is returned by reference, so a
// caller that exchanges a step changes it for later saves, including the `write` in
// RewriteInPlace.
ReplaceSteps& ReplaceFileSteps() {
  static ReplaceSteps steps{sys::CreateBeside, sys::WriteAll, sys::RenameOver};
  return steps;
}

}  // namespace quillbox::win32
