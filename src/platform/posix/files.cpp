// Files on POSIX: reading one whole, replacing one atomically (the new
// content is written beside the old file, flushed to disk and then renamed
// over it, so that the file on disk is always the old content or the whole
// new one), creating, filling and measuring files, attributes and listings
// with a pattern.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/common.h"
#include "platform/posix/replace_steps.h"
#include "platform/system.h"
#include "text/wildcard.h"

namespace quillbox::sys {
namespace {

using posix::WriteAll;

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

// The file a link at `path` leads to, so that replacing the settings keeps
// the link; `path` itself when it is no link or leads nowhere. `info` gets
// what stands there (its `exists` false when nothing does).
std::string ReplacedTarget(const std::string& path, struct stat& info, bool& exists) {
  exists = lstat(path.c_str(), &info) == 0;
  if (!exists || !S_ISLNK(info.st_mode)) return path;
  exists = stat(path.c_str(), &info) == 0;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// A file marked read-only stays as it is, even for a user whose rights
// would let the program write it anyway.
bool MayWrite(const std::string& target, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) return false;
  // The owner's own write bit answers for the owner; a read-only file system
  // refuses the new file beside it just as well.
  if (info.st_uid == geteuid() && (info.st_mode & S_IWUSR) != 0) return true;
  return access(target.c_str(), W_OK) == 0;
}

// The temporary file of a save: "<name>.XXXXXX" beside the target, locked
// for as long as the save runs, so that a later save can tell a leftover of
// a killed one from a save still running.
int CreateLockedBeside(const std::string& target, std::string& temporary) {
  for (;;) {
    temporary = target + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    // Another save may have taken it for a leftover before it was locked.
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
    close(fd);
  }
}

bool IsTemporaryName(const std::string& entry, const std::string& name) {
  if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.') {
    return false;
  }
  for (std::size_t i = name.size() + 1; i < entry.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  }
  return true;
}

// Removes the temporary files of saves that were killed: those no running
// save holds locked. The folder is read with getdents64 straight into one
// buffer, which saves what opendir adds for a folder read once.
void RemoveLeftovers(int folderFd, const std::string& name) {
  alignas(8) char buffer[16384];
  for (;;) {
    const ssize_t filled = getdents64(folderFd, buffer, sizeof buffer);
    if (filled <= 0) return;
    for (ssize_t at = 0; at < filled;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      if (!IsTemporaryName(entry->d_name, name)) continue;
      const int fd = openat(folderFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) continue;
      struct stat opened {
      }, named{};
      // Still the same file under that name once locked: not renamed meanwhile.
      if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
          fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
          named.st_dev == opened.st_dev) {
        unlinkat(folderFd, entry->d_name, 0);
      }
      close(fd);
    }
  }
}

// The file rewritten where it stands, in one write from its start. Filler
// after the bytes covers the old content's tail, so that no kill can leave
// part of the old text behind the new; the file is cut to length after.
bool RewriteInPlace(const std::string& target, std::string_view bytes, std::string_view filler) {
  const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  Descriptor file(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::string content(bytes);
  const std::size_t oldSize = static_cast<std::size_t>(info.st_size);
  while (!filler.empty() && content.size() + filler.size() <= oldSize) content += filler;
  return posix::ReplaceFileSteps().write(fd, content) && fsync(fd) == 0 &&
         ftruncate(fd, static_cast<off_t>(content.size())) == 0 && fsync(fd) == 0 && file.Close();
}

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

bool CloseChecked(int fd, bool ok) { return close(fd) == 0 && ok; }

bool IsFolderAt(int folderFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  // A link counts as what it points to; one that points nowhere is a file.
  struct stat info {};
  return fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FileRead ReadWholeFile(const Text& path) {
  FileRead result;
  const int fd = open(Utf8FromText(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
  // Read straight into the result, sized by the file's length (one byte
  // more, to see its end at once), growing only for a file that grows.
  std::size_t filled = 0;
  result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  for (;;) {
    if (filled == result.bytes.size()) result.bytes.resize(result.bytes.size() * 2);
    const ssize_t got = read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.bytes.clear();
      result.status = ReadStatus::kUnreadable;
      return result;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  result.bytes.resize(filled);
  result.status = ReadStatus::kOk;
  return result;
}

bool ReplaceFileAtomically(const Text& path, std::string_view bytes, std::string_view filler) {
  struct stat old {};
  bool exists = false;
  const std::string target = ReplacedTarget(Utf8FromText(path), old, exists);
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  // A file that is there stands in a folder that is there.
  if (!exists && slash != std::string::npos && !MakeFolders(target.substr(0, slash))) return false;
  if (exists && !MayWrite(target, old)) return false;
  // The folder stays open from the sweep of leftovers to the flush of the rename.
  const Descriptor folderFile(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFile.get() >= 0)
    RemoveLeftovers(folderFile.get(), target.substr(slash == std::string::npos ? 0 : slash + 1));

  const posix::ReplaceSteps& steps = posix::ReplaceFileSteps();
  std::string temporary;
  const int fd = steps.createBeside(target, temporary);
  if (fd < 0) {
    const bool folderRefused = errno == EACCES || errno == EPERM;
    return exists && folderRefused && RewriteInPlace(target, bytes, filler);
  }
  Descriptor file(fd);

  // The new file gets the old one's permissions; a new file those of any file
  // the user creates.
  mode_t mode = 0;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  const bool written = fchmod(fd, mode) == 0 && steps.write(fd, bytes) && fsync(fd) == 0;
  if (!written || steps.rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  // The lock goes with the file's last descriptor, after the rename.
  file.Close();
  // Make the rename itself last across a crash; its failure loses nothing.
  if (folderFile.get() >= 0) fsync(folderFile.get());
  return true;
}

namespace posix {

ReplaceSteps& ReplaceFileSteps() {
  static ReplaceSteps steps{CreateLockedBeside, WriteAll, ::rename};
  return steps;
}

}  // namespace posix

// O_NOFOLLOW: a link planted at the path makes this fail rather than write
// through it to another file.
bool WriteNewFile(const Text& path, std::string_view bytes) {
  const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  return CloseChecked(fd, WriteAll(fd, bytes));
}

// A new file is made only at the path itself: O_EXCL refuses a dangling link,
// which would have the file created wherever the link points. A link to an
// existing file is opened as that file.
bool FillFileIfEmpty(const Text& path, std::string_view bytes) {
  int fd = OpenRegularFile(path, O_RDWR, 0);
  if (fd < 0 && errno == ENOENT) fd = OpenRegularFile(path, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (ok && info.st_size == 0) ok = WriteAll(fd, bytes);
  return CloseChecked(fd, ok);
}

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Makes a rename last across a crash; its failure loses nothing.
void FlushFolder(const std::string& folder) {
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  fsync(folderFd);
  close(folderFd);
}

// rename(2) that never replaces: RENAME_NOREPLACE where the file system has
// it, else a second link made and the first removed (link(2) fails on an
// existing name too).
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1 /* RENAME_NOREPLACE */) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace

// flock(2) on the file's folder: the settings file itself is replaced by
// every save, and the folder needs no lock file of its own. The lock goes
// with its descriptor, also when its holder is killed.
std::intptr_t LockForUpdate(const Text& path) {
  if (path.empty()) return 0;
  const std::string folder = FolderOf(Utf8FromText(path));
  // The folder is made only when it is not there yet (the first save).
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && MakeFolders(folder)) fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  for (int waited = 0; waited < 5000; waited += 10) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd + 1;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    usleep(10000);
  }
  close(fd);
  return 0;
}

void UnlockForUpdate(std::intptr_t lock) {
  if (lock > 0) close(static_cast<int>(lock - 1));
}

// The file beside is made with O_EXCL (mkostemp), so no link is followed in
// making it, and rename(2) replaces a link at `path` itself.
bool ReplacePrivateFile(const Text& path, std::string_view bytes) {
  if (path.empty()) return false;
  const std::string target = Utf8FromText(path);
  std::string temporary = target + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = CloseChecked(fd, WriteAll(fd, bytes));
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool CommitFile(const Text& from, const Text& to) {
  const std::string source = Utf8FromText(from), target = Utf8FromText(to);
  if (source.empty() || target.empty()) return false;
  // Read-only is enough for fsync(2); a link is not followed to another file.
  const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  const bool flushed = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fsync(fd) == 0;
  close(fd);
  if (!flushed || !RenameWithoutReplacing(source, target)) return false;
  FlushFolder(FolderOf(target));
  return true;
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

FileIdentity IdentityOf(const Text& path) {
  FileIdentity identity;
  struct stat info {};
  if (path.empty() || lstat(Utf8FromText(path).c_str(), &info) != 0) return identity;
  identity.known = true;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.index = static_cast<std::uint64_t>(info.st_ino);
  return identity;
}

FileAttributes GetFileAttributes(const Text& path) {
  FileAttributes attributes;
  const std::string name = Utf8FromText(path);
  struct stat info {};
  if (name.empty() || stat(name.c_str(), &info) != 0) return attributes;
  attributes.readable = true;
  attributes.folder = S_ISDIR(info.st_mode);
  return attributes;
}

std::vector<FolderEntry> ListFolder(const Text& folder, const Text& pattern) {
  std::vector<FolderEntry> entries;
  std::string path = Utf8FromText(folder);
  if (path.empty() || path.back() != '/') path += '/';
  DIR* listing = opendir(path.c_str());
  if (listing == nullptr) return entries;
  // File names on this system tell case apart; the picker's rule does not.
  const Text lowerPattern = LowerCase(pattern);
  while (const dirent* entry = readdir(listing)) {
    Text name = TextFromUtf8(entry->d_name);
    if (!MatchesWildcard(lowerPattern, LowerCase(name))) continue;
    entries.push_back(FolderEntry{std::move(name), IsFolderAt(dirfd(listing), *entry)});
  }
  closedir(listing);
  return entries;
}

}  // namespace quillbox::sys
