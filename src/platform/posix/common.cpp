/*
 * Reads what the process inherits, its variables, home folder and arguments, and writes whole
 * buffers; an empty variable counts as unset, so each lookup moves on to its fallback.
 */
#include "platform/posix/common.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quillbox::sys::posix {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part: with 4 of 10 bytes taken, the next turn offers the last 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool HomeFolder(std::string& home) {
  home = EnvironmentValue("HOME");
  if (home.empty()) {
    // The entry lies in storage the library reuses, so the folder is copied out at once.
    const struct passwd* user = getpwuid(geteuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] == '\0') return false;
    home = user->pw_dir;
  }
  while (!home.empty() && home.back() == '/') home.pop_back();
  return true;
}

std::string ConfigFolder() {
  std::string folder = EnvironmentValue("XDG_CONFIG_HOME");
  if (folder.empty() || folder.front() != '/') {
    std::string home;
    if (!HomeFolder(home)) return std::string();
    folder = home + "/.config";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string_view ArgumentBlock(int argc, char** argv) {
  if (argc <= 0) return std::string_view();
  const char* next = argv[0];
  for (int i = 0; i < argc; ++i) {
    // Each argument must start right after the previous one's NUL: "ab" and "c" make one view of 5
    // bytes into argv's own memory.
    if (argv[i] != next) return std::string_view();
    next += std::strlen(next) + 1;
  }
  return std::string_view(argv[0], static_cast<std::size_t>(next - argv[0]));
}

}  // namespace quillbox::sys::posix
