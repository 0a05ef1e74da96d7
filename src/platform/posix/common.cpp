#include "platform/posix/common.h"

#include <gio/gio.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/handles.h"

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
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool HomeFolder(std::string& home) {
  home = EnvironmentValue("HOME");
  if (home.empty()) {
    const struct passwd* user = getpwuid(geteuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] == '\0') return false;
    home = user->pw_dir;
  }
  while (!home.empty() && home.back() == '/') home.pop_back();
  return true;
}

std::string UriOf(const std::string& path) {
  const GObjectRef<GFile> file(g_file_new_for_path(path.c_str()));
  const GlibText uri(g_file_get_uri(file.get()));
  return uri ? std::string(uri.get()) : std::string();
}

StartOutcome OpenWithDefaultApplication(const std::string& path) {
  const std::string uri = UriOf(path);
  if (uri.empty()) return StartOutcome::kFailed;
  GlibError error;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out())) return StartOutcome::kStarted;
  return StartOutcomeOfLaunchError(error.get());
}

StartOutcome StartOutcomeOfLaunchError(const GError* error) {
  const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  return cancelled ? StartOutcome::kCancelled : StartOutcome::kFailed;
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

}  // namespace quillbox::sys::posix
