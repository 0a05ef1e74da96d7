// The private per-user folder that stands for %temp%: the packing list, the
// single-instance lock and the hand-over socket live there, out of reach of
// other users, in a folder of their own for each display.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix/hand_over_socket.h"
#include "platform/system.h"

namespace quillbox::sys {
namespace {

// A folder that only this user can reach: owned by us, a real folder (not a
// link), and closed to group and others.
bool IsPrivateFolder(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string& Display() {
  static std::string display;
  return display;
}

std::string FindUserFolder() {
  std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime.front() == '/') {
    while (runtime.size() > 1 && runtime.back() == '/') runtime.pop_back();
    if (IsPrivateFolder(runtime)) return runtime;
  }
  std::string base = EnvironmentValue("TMPDIR");
  if (base.empty() || base.front() != '/') base = "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/quillbox-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  return IsPrivateFolder(folder) ? folder : std::string();
}

std::string FindPrivateFolder() {
  const std::string user = FindUserFolder();
  if (user.empty() || Display().empty()) return user;
  const std::string folder = user + "/quillbox-" + Display();
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  return IsPrivateFolder(folder) ? folder : std::string();
}

}  // namespace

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

}  // namespace quillbox::sys

namespace quillbox::posix {

std::string SessionDisplay() { return sys::Display(); }

}  // namespace quillbox::posix
