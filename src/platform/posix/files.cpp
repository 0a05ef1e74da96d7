// Creating, filling and measuring files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/system.h"

namespace quillbox::sys {
namespace {

// Opening never blocks on a FIFO planted at the path, and only a regular file
// is accepted.
int OpenRegularFile(const Text& path, int flags, mode_t mode) {
  if (path.empty()) return -1;
  const int fd = open(Utf8FromText(path).c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

bool CloseChecked(int fd, bool ok) { return close(fd) == 0 && ok; }

}  // namespace

// O_NOFOLLOW: a link planted at the path makes this fail rather than write
// through it to another file.
bool WriteNewFile(const Text& path, std::string_view bytes) {
  const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  return CloseChecked(fd, WriteAll(fd, bytes, 0));
}

bool FillFileIfEmpty(const Text& path, std::string_view bytes) {
  const int fd = OpenRegularFile(path, O_RDWR | O_CREAT, 0666);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (ok && info.st_size == 0) ok = WriteAll(fd, bytes, 0);
  return CloseChecked(fd, ok);
}

bool RemoveFile(const Text& path) {
  if (path.empty()) return false;
  const std::string native = Utf8FromText(path);
  struct stat info {};
  if (lstat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return unlink(native.c_str()) == 0;
}

std::int64_t FileSize(const Text& path) {
  if (path.empty()) return -1;
  struct stat info {};
  if (stat(Utf8FromText(path).c_str(), &info) != 0) return -1;
  if (S_ISDIR(info.st_mode)) return -2;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace quillbox::sys
