// Folders on POSIX: attributes, listings with a pattern, the desktop folder
// and the file manager.
#include <dirent.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "text/wildcard.h"

namespace quillbox::sys {
namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The home folder without trailing slashes, so that "/Desktop" can follow
// it (the root folder becomes the empty text); false when there is none.
bool FindHomeFolder(std::string& home) {
  home = EnvironmentValue("HOME");
  if (home.empty()) {
    const struct passwd* user = getpwuid(geteuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] == '\0') return false;
    home = user->pw_dir;
  }
  while (!home.empty() && home.back() == '/') home.pop_back();
  return true;
}

// The folder of a user-dirs.dirs line such as XDG_DESKTOP_DIR="$HOME/Desktop":
// a path below the home folder or an absolute one, in double quotes, where a
// backslash escapes the next character. False for any other line.
bool DesktopFromLine(const std::string& line, bool hasHome, const std::string& home, std::string& folder) {
  const std::string_view key = "XDG_DESKTOP_DIR";
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, key.size(), key) != 0) return false;
  at = line.find_first_not_of(" \t", at + key.size());
  if (at == std::string::npos || line[at] != '=') return false;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line[at] != '"') return false;
  ++at;
  folder.clear();
  const std::string_view homeReference = "$HOME";
  if (line.compare(at, homeReference.size(), homeReference) == 0) {
    const std::size_t after = at + homeReference.size();
    if (!hasHome || after >= line.size() || (line[after] != '/' && line[after] != '"')) return false;
    folder = home;
    at = after;
  } else if (line.compare(at, 1, "/") != 0) {
    return false;
  }
  for (; at < line.size(); ++at) {
    if (line[at] == '"') {
      // "$HOME" alone with the root folder as home: the root folder, not "none".
      if (folder.empty()) folder = "/";
      return true;
    }
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    folder += line[at];
  }
  return false;  // no closing quote
}

// The desktop folder that user-dirs.dirs names; empty when it names none.
std::string DesktopFromUserDirs(bool hasHome, const std::string& home) {
  std::string config = EnvironmentValue("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') {
    if (!hasHome) return std::string();
    config = home + "/.config";
  }
  std::ifstream file(config + "/user-dirs.dirs");
  std::string line;
  std::string found;
  std::string folder;
  while (std::getline(file, line)) {
    // As with a shell, the last assignment counts.
    if (DesktopFromLine(line, hasHome, home, folder)) found = folder;
  }
  return found;
}

bool IsFolderAt(int folderFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  // A link counts as what it points to; one that points nowhere is a file.
  struct stat info {};
  return fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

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

Text DefaultPlaceFolder() {
  std::string home;
  const bool hasHome = FindHomeFolder(home);
  std::string desktop = DesktopFromUserDirs(hasHome, home);
  if (desktop.empty()) {
    if (!hasHome) return Text();
    desktop = home + "/Desktop";
  }
  while (!desktop.empty() && desktop.back() == '/') desktop.pop_back();
  return TextFromUtf8(desktop + "/");
}

void ExploreFolder(const Text& folder) {
  const std::string path = Utf8FromText(folder);
  if (path.empty()) return;
  // A relative folder is taken against the current directory, as Windows does.
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  if (uri == nullptr) return;
  // The file manager is started and not waited for; that it could not be
  // started is not reported.
  GError* error = nullptr;
  g_app_info_launch_default_for_uri(uri, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  g_free(uri);
}

}  // namespace quillbox::sys
