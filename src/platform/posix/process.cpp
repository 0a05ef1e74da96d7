// The running process: its executable, its current directory, where its
// settings live, the private per-user folder that stands for %temp% (the
// packing list and the single-instance lock live there, out of reach of other
// users, in a folder of their own for each display), and the lock that lets
// only one start per display run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/common.h"
#include "platform/posix/hand_over_socket.h"
#include "platform/system.h"

namespace quillbox::sys {
namespace {

using posix::ConfigFolder;
using posix::EnvironmentValue;

std::string NativePath(const Text& path) { return Utf8FromText(path); }

bool IsFileThere(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Why a folder is no private folder: it must be one that only this user can
// reach, owned by us, a real folder (not a link), and closed to group and others.
PrivateFolderCheck CheckFolder(const std::string& folder) {
  PrivateFolderCheck check;
  check.folder = TextFromUtf8(folder);
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    check.problem = FolderProblem::kCannotCreate;
    check.systemReason = TextFromUtf8(std::strerror(errno));
  } else if (S_ISLNK(info.st_mode)) {
    check.problem = FolderProblem::kLink;
  } else if (!S_ISDIR(info.st_mode)) {
    check.problem = FolderProblem::kNotAFolder;
  } else if (info.st_uid != geteuid()) {
    check.problem = FolderProblem::kOtherOwner;
  } else if ((info.st_mode & 077) != 0) {
    check.problem = FolderProblem::kOpenToOthers;
  }
  return check;
}

bool IsPrivateFolder(const std::string& folder) { return CheckFolder(folder).problem == FolderProblem::kNone; }

// Makes the folder (mode 0700) when it is missing, then checks it.
PrivateFolderCheck MakeAndCheck(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    PrivateFolderCheck check;
    check.folder = TextFromUtf8(folder);
    check.problem = FolderProblem::kCannotCreate;
    check.systemReason = TextFromUtf8(std::strerror(errno));
    return check;
  }
  return CheckFolder(folder);
}

std::string& Display() {
  static std::string display;
  return display;
}

std::string FindUserFolder(PrivateFolderCheck& check) {
  std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime.front() == '/') {
    while (runtime.size() > 1 && runtime.back() == '/') runtime.pop_back();
    if (IsPrivateFolder(runtime)) return runtime;
  }
  std::string base = EnvironmentValue("TMPDIR");
  if (base.empty() || base.front() != '/') base = "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/quillbox-" + std::to_string(geteuid());
  check = MakeAndCheck(folder);
  return check.problem == FolderProblem::kNone ? folder : std::string();
}

std::string FindPrivateFolder(PrivateFolderCheck& check) {
  const std::string user = FindUserFolder(check);
  if (user.empty() || Display().empty()) return user;
  const std::string folder = user + "/quillbox-" + Display();
  check = MakeAndCheck(folder);
  return check.problem == FolderProblem::kNone ? folder : std::string();
}

std::string FindPrivateFolder() {
  PrivateFolderCheck check;
  return FindPrivateFolder(check);
}

// Locks this process holds, by lock file; kept open until the process ends.
std::vector<std::pair<std::string, int>>& HeldLocks() {
  static std::vector<std::pair<std::string, int>> held;
  return held;
}

}  // namespace

char16_t PathSeparator() { return u'/'; }

Text ProgramFileName() {
  // The link's target is read whole, however long, and kept byte for byte.
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return Text();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return TextFromUtf8(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

Text CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(buffer.find('\0'));
      return TextFromUtf8(buffer);
    }
    if (errno != ERANGE) return Text();
    buffer.resize(buffer.size() * 2);
  }
}

bool SetCurrentDirectory(const Text& folder) {
  if (folder.empty()) return false;
  return chdir(NativePath(folder).c_str()) == 0;
}

Text AbsolutePath(const Text& path) {
  if (path.empty() || path.front() == u'/') return path;
  Text folder = CurrentDirectory();
  if (folder.empty()) return path;
  if (folder.back() != u'/') folder += u'/';
  return folder + path;
}

void SetSessionDisplay(const Text& display) {
  // Only characters that every file system and the packer's command line take
  // as they are: "host:1" stays, a path-like Wayland name loses its slashes.
  std::string name = Utf8FromText(display);
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == ':' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  Display() = name;
}

Text PrivateFolder() {
  const std::string folder = FindPrivateFolder();
  return folder.empty() ? Text() : TextFromUtf8(folder + "/");
}

PrivateFolderCheck CheckPrivateFolder() {
  PrivateFolderCheck check;
  FindPrivateFolder(check);
  return check;
}

// Beside the program when a settings file is there (a portable installation);
// otherwise in the user's configuration folder, created at the first save.
Text SettingsPathFor(const Text& programFolder) {
  const Text beside = programFolder + u"Quillbox.ini";
  if (IsFileThere(NativePath(beside))) return beside;
  const std::string config = ConfigFolder();
  if (config.empty()) return beside;
  return TextFromUtf8(config + "/quillbox/Quillbox.ini");
}

bool AcquireInstanceLock() {
  const Text folder = PrivateFolder();
  // Without a private folder the lock is a socket name of this user and
  // display outside the file system: a second window must not open either.
  if (folder.empty()) return posix::ListenAtName() != posix::NameResult::kHeldByThisUser;
  const std::string path = NativePath(folder + u"Quillbox.lock");
  for (const auto& [heldPath, descriptor] : HeldLocks()) {
    if (heldPath == path) return true;
  }
  // Close-on-exec: the packer and the viewer this program starts must not
  // inherit the lock and keep it after the program has ended.
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return posix::ListenAtName() != posix::NameResult::kHeldByThisUser;
  int result = 0;
  do {
    result = flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(descriptor);
    return !heldElsewhere;
  }
  HeldLocks().emplace_back(path, descriptor);
  // Later starts connect from now on; they wait until the window takes them.
  posix::ListenAtPath(NativePath(folder + u"Quillbox.socket"));
  return true;
}

void Pause(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace posix {

std::string SessionDisplay() { return Display(); }

}  // namespace posix
}  // namespace quillbox::sys
