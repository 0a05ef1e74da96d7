// Files on POSIX: reading one whole, replacing one atomically (the new
// content is written beside the old file, flushed to disk and then renamed
// over it, so that the file on disk is always the old content or the whole
// new one), creating, filling and measuring files, attributes and listings
// with a pattern.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
  // The user the program runs as, from what exec(2) handed over: the program
  // never changes it, and asking costs no call into the system.
  if (info.st_uid == static_cast<uid_t>(getauxval(AT_EUID)) && (info.st_mode & S_IWUSR) != 0) return true;
  return access(target.c_str(), W_OK) == 0;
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

// The temporary file of a save that holds no lock: "<name>.XXXXXX" beside
// the file in `folder`, its six letters drawn at random, locked for as long
// as the save runs, so that a later save can tell a leftover of a killed one
// from a save still running.
int CreateLockedBeside(int folder, const std::string& name, std::string& temporary) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The clock and where this call's frame lies (which address layout
  // randomisation moves from one process to the next); a name already taken
  // is only drawn again.
  std::uint64_t state = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
  state ^= reinterpret_cast<std::uintptr_t>(&now) << 16;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t bits = state;
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
    bits ^= bits >> 31;
    temporary.assign(name).push_back('.');
    for (int i = 0; i < 6; ++i, bits /= 62) temporary.push_back(kLetters[bits % 62]);
    const int fd = openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    struct stat info {};
    // Another save may have taken it for a leftover before it was locked.
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

// The temporary file of a save under LockForUpdate's lock: one fixed name,
// "<name>.saving~", which no other save uses while the lock is held and no
// sweep of leftovers takes for one of its own. Whatever stands at that name
// is a killed save's leftover, removed first.
int CreateBesideUnderLock(int folder, const std::string& name, std::string& temporary) {
  temporary = name + ".saving~";
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (unlinkat(folder, temporary.c_str(), 0) != 0) break;
  }
  // Not to be removed (a folder at that name): a name of its own, as a save
  // without the lock takes.
  return CreateLockedBeside(folder, name, temporary);
}

int CreateBeside(int folder, const std::string& name, bool locked, std::string& temporary) {
  return locked ? CreateBesideUnderLock(folder, name, temporary) : CreateLockedBeside(folder, name, temporary);
}

int RenameInFolder(int folder, const char* from, const char* to) { return renameat(folder, from, folder, to); }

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

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The largest step in which a file system that stored `time` can keep its
// times: a step divides every time it stores, so a time whose last digit is
// not 0 comes from one of at most 10 ns; one of whole seconds may come from
// FAT's steps of two.
std::int64_t LargestTimeStep(const struct timespec& time) {
  if (time.tv_nsec == 0) return 2000000000;
  std::int64_t step = 10;
  for (long rest = time.tv_nsec; rest % 10 == 0; rest /= 10) step *= 10;
  return step;
}

// File systems on this machine's own disks and memory, which set a file's
// change time from the system's clock at every change and keep a file's
// number for as long as it exists; elsewhere (network and user-space file
// systems) a version tells nothing.
bool KeepsOwnChangeTimes(int fd) {
  struct statfs system {};
  if (fstatfs(fd, &system) != 0) return false;
  switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC: return true;
    default: return false;
  }
}

FileVersion VersionOf(const struct stat& info) {
  FileVersion version;
  version.known = true;
  version.device = static_cast<std::uint64_t>(info.st_dev);
  version.index = static_cast<std::uint64_t>(info.st_ino);
  version.size = static_cast<std::uint64_t>(info.st_size);
  version.modified = Nanoseconds(info.st_mtim);
  version.changed = Nanoseconds(info.st_ctim);
  return version;
}

// The version of a file opened as `fd` whose stat is `info`, taken after the
// coarse clock (the one change times are set from) read `before`. Any change
// made after the stat gets a change time of at least `before`, cut down to
// the file system's step: a file whose change time lies a whole step or more
// before that cannot be changed without its version showing it.
FileVersion SettledVersion(int fd, const struct stat& info, const struct timespec& before) {
  if (Nanoseconds(info.st_ctim) + LargestTimeStep(info.st_ctim) > Nanoseconds(before) || !KeepsOwnChangeTimes(fd)) {
    return FileVersion();
  }
  return VersionOf(info);
}

// Reads the opened file `fd` whole into `result`, its stat into `stat`
// when given; takes the descriptor.
FileRead& ReadOpened(int fd, FileRead& result, bool wantVersion, struct stat* stat = nullptr) {
  Descriptor file(fd);
  struct timespec before {};
  if (wantVersion) clock_gettime(CLOCK_REALTIME_COARSE, &before);
  struct stat own {};
  struct stat& info = stat != nullptr ? *stat : own;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = ReadStatus::kUnreadable;  // a folder, a device or a pipe holds no settings
    return result;
  }
  // Read straight into the result, sized by the file's length (one byte
  // more, to see its end at once), growing only for a file that grows.
  const std::size_t expected = static_cast<std::size_t>(info.st_size);
  std::size_t filled = 0;
  result.bytes.resize(expected + 1);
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
    // Less than asked for, and all the length the file had: its end, without
    // another read to be told so.
    if (filled == expected && filled < result.bytes.size()) break;
  }
  result.bytes.resize(filled);
  result.status = ReadStatus::kOk;
  if (wantVersion) result.version = SettledVersion(fd, info, before);
  return result;
}

// The lock of an update: the settings folder, open (and flock(2)ed) from the
// lock to the flush of the rename, so that the read again, the file beside
// and the rename all name the file relative to it.
struct UpdateLock {
  int folder = -1;
  std::string name;  // the file's name in the folder
  // What ReadForUpdate found at the name: nothing (`exists` false) or a
  // regular file (`info`). Unset for a link, which a save follows by its path.
  bool looked = false;
  bool exists = false;
  struct stat info {};
};

UpdateLock* LockOf(std::intptr_t lock) { return reinterpret_cast<UpdateLock*>(lock); }

// The new file's permissions: the old one's; those of any file the user
// creates for a new one.
mode_t ModeFor(bool exists, const struct stat& old) {
  if (exists) return old.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The replace itself, in the open folder `folder` (`readable` when it can be
// listed and flushed): leftovers swept, the bytes written beside the file
// named `name` there, flushed, renamed over it and the rename flushed.
// `target` is the file's path, for the rewrite in place.
bool ReplaceInFolder(int folder, bool readable, bool locked, const std::string& target, const std::string& name,
                     bool exists, const struct stat& old, std::string_view bytes, std::string_view filler) {
  if (readable) RemoveLeftovers(folder, name);
  const posix::ReplaceSteps& steps = posix::ReplaceFileSteps();
  std::string temporary;
  const int fd = steps.createBeside(folder, name, locked, temporary);
  if (fd < 0) {
    const bool folderRefused = errno == EACCES || errno == EPERM;
    return exists && folderRefused && RewriteInPlace(target, bytes, filler);
  }
  Descriptor file(fd);
  const bool written = fchmod(fd, ModeFor(exists, old)) == 0 && steps.write(fd, bytes) && fsync(fd) == 0;
  if (!written || steps.rename(folder, temporary.c_str(), name.c_str()) != 0) {
    unlinkat(folder, temporary.c_str(), 0);
    return false;
  }
  // The lock goes with the file's last descriptor, after the rename.
  file.Close();
  // Make the rename itself last across a crash; its failure loses nothing.
  if (readable) fsync(folder);
  return true;
}

}  // namespace

FileRead ReadWholeFile(const Text& path) {
  FileRead result;
  const int fd = open(Utf8FromText(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    result.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kUnreadable;
    return result;
  }
  return ReadOpened(fd, result, true);
}

FileRead ReadForUpdate(std::intptr_t lock, const Text& path, const FileVersion& known) {
  UpdateLock* update = LockOf(lock);
  if (update == nullptr || update->name.empty()) return ReadWholeFile(path);
  FileRead result;
  const char* name = update->name.c_str();
  if (known.known) {
    // A look at the name alone tells whether it still holds that version.
    struct stat info {};
    if (fstatat(update->folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        VersionOf(info) == known) {
      update->looked = update->exists = true;
      update->info = info;
      result.status = ReadStatus::kOk;
      result.unchanged = true;
      result.version = known;
      return result;
    }
  }
  // O_NOFOLLOW: a link is read where it leads, and replaced there, by its path.
  const int fd = openat(update->folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno != ENOENT) return ReadWholeFile(path);
    update->looked = true;
    update->exists = false;
    return result;  // missing
  }
  ReadOpened(fd, result, false, &update->info);
  update->looked = update->exists = result.status == ReadStatus::kOk;
  return result;
}

bool ReplaceFileAtomically(const Text& path, std::string_view bytes, std::string_view filler, std::intptr_t lock) {
  const UpdateLock* update = LockOf(lock);
  if (update != nullptr && update->looked) {
    // The folder is held open and locked already, and what stands at the
    // name is known: a regular file or nothing.
    const std::string target = Utf8FromText(path);
    if (update->exists && !MayWrite(target, update->info)) return false;
    return ReplaceInFolder(update->folder, true, true, target, update->name, update->exists, update->info, bytes,
                           filler);
  }

  struct stat old {};
  bool exists = false;
  const std::string target = ReplacedTarget(Utf8FromText(path), old, exists);
  const std::size_t slash = target.find_last_of('/');
  // A file that is there stands in a folder that is there.
  if (!exists && slash != std::string::npos && !MakeFolders(target.substr(0, slash))) return false;
  if (exists && !MayWrite(target, old)) return false;
  // The folder stays open from the sweep of leftovers to the flush of the
  // rename; one that cannot be listed (no read permission) can still take
  // the new file, opened only as a place to name files in.
  const std::string folder = FolderOf(target);
  bool readable = true;
  int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    readable = false;
    folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (folderFd < 0) return false;
  const Descriptor folderFile(folderFd);
  return ReplaceInFolder(folderFd, readable, false, target, NameOf(target), exists, old, bytes, filler);
}

namespace posix {

ReplaceSteps& ReplaceFileSteps() {
  static ReplaceSteps steps{CreateBeside, WriteAll, RenameInFolder};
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
// with its descriptor, also when its holder is killed. The descriptor stays
// open for the read again and the replace (UpdateLock).
std::intptr_t LockForUpdate(const Text& path) {
  if (path.empty()) return 0;
  const std::string native = Utf8FromText(path);
  const std::string folder = FolderOf(native);
  // The folder is made only when it is not there yet (the first save).
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && MakeFolders(folder)) fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  for (int waited = 0; waited < 5000; waited += 10) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      auto* update = new UpdateLock;
      update->folder = fd;
      update->name = NameOf(native);
      return reinterpret_cast<std::intptr_t>(update);
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    usleep(10000);
  }
  close(fd);
  return 0;
}

void UnlockForUpdate(std::intptr_t lock) {
  UpdateLock* update = LockOf(lock);
  if (update == nullptr) return;
  close(update->folder);
  delete update;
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
