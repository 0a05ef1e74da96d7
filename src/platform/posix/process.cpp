// The running process: its executable, its current directory, where its
// settings live, and the lock that lets only one start run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/hand_over_socket.h"
#include "platform/system.h"

namespace quillbox::sys {
namespace {

std::string NativePath(const Text& path) { return Utf8FromText(path); }

bool IsFileThere(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute; empty when
// there is no home either.
std::string ConfigFolder() {
  std::string folder = EnvironmentValue("XDG_CONFIG_HOME");
  if (folder.empty() || folder.front() != '/') {
    std::string home = EnvironmentValue("HOME");
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home.empty()) return std::string();
    folder = home + "/.config";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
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

}  // namespace quillbox::sys
