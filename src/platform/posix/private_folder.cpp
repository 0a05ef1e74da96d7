// The private per-user folder that stands for %temp%: the packing list and the
// single-instance lock live there, out of reach of other users.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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

std::string FindPrivateFolder() {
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

}  // namespace

Text PrivateFolder() {
  const std::string folder = FindPrivateFolder();
  return folder.empty() ? Text() : TextFromUtf8(folder + "/");
}

}  // namespace quillbox::sys
