// Reading and atomically replacing the settings file on Windows.
#include "platform/win32/wide.h"

#include "platform/system.h"

namespace quillbox::sys {

using win32::WidePath;

namespace {

// Shared by WriteAll and ReplaceFileAtomically without any locking.
WriteFaults g_faults;

// Closes its handle once, on whichever way out of the scope. Copying is deleted because two owners
// would close the same handle twice. Only INVALID_HANDLE_VALUE, which CreateFileW returns on
// failure, means "not open".
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  bool Close() {
    if (!IsOpen()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    // Cleared even when closing failed, so that the destructor does not close the handle again.
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsFolder(const Text& path) {
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates every missing folder above `path`.
bool CreateParentFolders(const Text& path) {
  // The first loop drops the last name, the second the separators before it: "C:\a\b\x.ini" gives
  // 7 and then 6, so the parent is "C:\a\b".
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  // A bare file name, or one directly under a leading separator, has no parent to create.
  if (end == 0) return true;
  const Text parent = path.substr(0, end);
  // The recursion stops at a drive such as "C:" or at the first folder that already exists.
  if (parent.back() == u':' || IsFolder(parent)) return true;
  if (!CreateParentFolders(parent)) return false;
  // Another process may create the folder between the check and this call, so "already exists" is
  // no failure.
  return CreateDirectoryW(WidePath(parent).c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Writes all bytes, honouring the injected write fault.
bool WriteAll(HANDLE file, std::string_view bytes) {
  std::int64_t written = 0;
  while (!bytes.empty()) {
    std::size_t chunk = bytes.size() < 0x10000000 ? bytes.size() : 0x10000000;
    // A negative limit switches the fault off. With a limit of 10 and 25 bytes to write, the first
    // chunk is cut to 10 and written; the next round has 0 allowed and fails, leaving a partial
    // file as a full disk would.
    if (g_faults.failAfterBytes >= 0) {
      const std::int64_t allowed = g_faults.failAfterBytes - written;
      if (allowed <= 0) return false;
      if (static_cast<std::int64_t>(chunk) > allowed) chunk = static_cast<std::size_t>(allowed);
    }
    DWORD done = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(chunk), &done, nullptr) || done == 0) return false;
    bytes.remove_prefix(done);
    written += done;
  }
  return true;
}

}  // namespace

FileRead ReadWholeFile(const Text& path) {
  FileRead result;
  if (path.empty()) return result;
  // Sharing everything lets the file be read while another program has it open for writing, and
  // lets others rename or delete it meanwhile.
  FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) {
    const DWORD error = GetLastError();
    // A missing file or folder is told apart from a file that exists but cannot be opened, such as
    // one locked by another process.
    result.status = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? ReadStatus::kMissing
                                                                                      : ReadStatus::kUnreadable;
    return result;
  }
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
      // Drops what was read so far, so that a caller never gets half a file.
      result.bytes.clear();
      result.status = ReadStatus::kUnreadable;
      return result;
    }
    // Success with zero bytes marks the end of the file; an empty file therefore ends as kOk with
    // no bytes.
    if (got == 0) break;
    result.bytes.append(buffer, got);
  }
  result.status = ReadStatus::kOk;
  return result;
}

// The new content is completed under a second name and only then takes the place of `path`, so a
// failed write does not touch the old file.
bool ReplaceFileAtomically(const Text& path, std::string_view bytes) {
  if (path.empty() || !CreateParentFolders(path)) return false;
  // In the same folder, hence on the same volume, where a rename needs no copying.
  const Text beside = path + u".new";
  {
    FileHandle file(CreateFileW(WidePath(beside).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    // Flushed before the rename, so that the final name is not given to data still waiting in the
    // system's cache.
    const bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get()) != 0;
    // Close comes first in the condition: the file was opened without sharing, so neither the
    // deletion here nor the rename below could succeed while the handle is open.
    if (!file.Close() || !written) {
      DeleteFileW(WidePath(beside).c_str());
      return false;
    }
  }
  bool replaced = false;
  if (!g_faults.failRename) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    // ReplaceFileW needs an existing target, so a first save takes the plain move instead.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      // ReplaceFileW gives the new file the old one's attributes; Wine's does
      // not, so they are set again (a no-op on Windows).
      replaced = ReplaceFileW(WidePath(path).c_str(), WidePath(beside).c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
      if (replaced) SetFileAttributesW(WidePath(path).c_str(), attributes);
    } else {
      replaced = MoveFileExW(WidePath(beside).c_str(), WidePath(path).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }
  }
  // Also reached when the rename fault is set, so an injected failure cleans up like a real one.
  if (!replaced) DeleteFileW(WidePath(beside).c_str());
  return replaced;
}

// The faults stay in force for later writes until this is called again.
void SetWriteFaults(const WriteFaults& faults) { g_faults = faults; }

}  // namespace quillbox::sys
