// Shell actions on POSIX: the desktop folder and the file manager (an item
// shown over D-Bus, org.freedesktop.FileManager1, or a folder opened).
#include <string>

#include <gio/gio.h>

#include "platform/posix/common.h"
#include "platform/posix/default_application.h"
#include "platform/posix/handles.h"
#include "platform/system.h"

namespace quillbox::sys {
namespace {

bool ShowItemInFileManager(const std::string& path) {
  posix::GlibError error;
  const posix::GObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!bus) return false;
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&items, "s", posix::UriOf(path).c_str());
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, error.out());
  if (reply == nullptr) return false;
  g_variant_unref(reply);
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
  const std::string config = posix::ConfigFolder();
  if (config.empty()) return std::string();
  // Read whole through the program's own file reading: the C++ streams
  // would bring their locale machinery into the program for this one file.
  const FileRead file = ReadWholeFile(TextFromUtf8(config + "/user-dirs.dirs"));
  const std::string& bytes = file.bytes;
  std::string line;
  std::string found;
  std::string folder;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    line.assign(bytes, start, end - start);
    // As with a shell, the last assignment counts.
    if (DesktopFromLine(line, hasHome, home, folder)) found = folder;
    start = end + 1;
  }
  return found;
}

}  // namespace

Text DefaultPlaceFolder() {
  std::string home;
  const bool hasHome = posix::HomeFolder(home);
  std::string desktop = DesktopFromUserDirs(hasHome, home);
  if (desktop.empty()) {
    if (!hasHome) return Text();
    desktop = home + "/Desktop";
  }
  while (!desktop.empty() && desktop.back() == '/') desktop.pop_back();
  return TextFromUtf8(desktop + "/");
}

StartOutcome ShowInFileManager(const Text& path) {
  const std::string item = Utf8FromText(path);
  if (!item.empty() && ShowItemInFileManager(item)) return StartOutcome::kStarted;
  // No file manager answers on the bus: open the item's folder instead.
  const std::size_t slash = item.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : item.substr(0, slash + 1);
  return posix::OpenWithDefaultApplication(folder);
}

void ExploreFolder(const Text& folder) {
  const std::string path = Utf8FromText(folder);
  if (path.empty()) return;
  // A relative folder is taken against the current directory, as Windows
  // does. The file manager is started and not waited for; that it could not
  // be started is not reported.
  posix::OpenWithDefaultApplication(path);
}

}  // namespace quillbox::sys
