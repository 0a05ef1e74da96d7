// Reading a file whole and replacing it atomically, for the settings file:
// the new content is written beside the old file, flushed to disk and then
// renamed over it, so that the file on disk is always the old content or the
// whole new one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/system.h"

namespace quillbox::sys {
namespace {

WriteFaults gWriteFaults;

std::string NativePath(const Text& path) { return Utf8FromText(path); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) return true;
    const int result = close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_;
};

// Creates every missing folder on the way to `folder`.
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::size_t slash = folder.find_last_of('/', folder.size() - 1);
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

// Writes all of `bytes`, honouring the injected fault; false on any error.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t allowed = bytes.size();
  const bool faulty = gWriteFaults.failAfterBytes >= 0 &&
                      static_cast<std::uint64_t>(gWriteFaults.failAfterBytes) < bytes.size();
  if (faulty) allowed = static_cast<std::size_t>(gWriteFaults.failAfterBytes);
  std::size_t done = 0;
  while (done < allowed) {
    const ssize_t written = write(fd, bytes.data() + done, allowed - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  if (faulty) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

// The file a link at `path` leads to, so that replacing the settings keeps
// the link; `path` itself when it is no link or leads nowhere.
std::string ReplacedTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

}  // namespace

FileRead ReadWholeFile(const Text& path) {
  FileRead result;
  const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    result.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kUnreadable;
    return result;
  }
  Descriptor file(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = ReadStatus::kUnreadable;  // a folder, a device or a pipe holds no settings
    return result;
  }
  result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::string buffer(65536, '\0');
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      result.bytes.clear();
      result.status = ReadStatus::kUnreadable;
      return result;
    }
    if (got == 0) break;
    result.bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  result.status = ReadStatus::kOk;
  return result;
}

bool ReplaceFileAtomically(const Text& path, std::string_view bytes) {
  const std::string target = ReplacedTarget(NativePath(path));
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  if (slash != std::string::npos && !MakeFolders(target.substr(0, slash))) return false;

  std::string temporary = target + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  Descriptor file(fd);

  // The new file gets the old one's permissions; a new file those of any file
  // the user creates.
  struct stat old {};
  mode_t mode = 0;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0 && file.Close();
  if (!written || gWriteFaults.failRename || rename(temporary.c_str(), target.c_str()) != 0) {
    file.Close();
    unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself last across a crash; its failure loses nothing.
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return true;
}

void SetWriteFaults(const WriteFaults& faults) { gWriteFaults = faults; }

}  // namespace quillbox::sys
