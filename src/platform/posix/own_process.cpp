// The running process: its executable and arguments, its current directory,
// its clock, where its settings live, and the private per-user folder that
// stands for %temp% (the packing list and the single-instance lock live there,
// out of reach of other users, in a folder of their own for each display).
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/common.h"
#include "platform/posix/window_program.h"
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

// The display the window will be shown on, as GTK picks it (X11 first, then
// Wayland), told from the environment alone: a later start finds the
// running window's folder without opening the display. Only characters that
// every file system and the packer's command line take as they are: "host:1"
// stays, a path-like Wayland name loses its slashes.
std::string Display() {
  std::string name = EnvironmentValue("DISPLAY");
  if (!name.empty()) {
    // ":0" and ":0.0" are one X display: the screen number does not count.
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon) name.erase(dot);
  } else {
    name = EnvironmentValue("WAYLAND_DISPLAY");
  }
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == ':' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return name;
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
  const std::string display = Display();
  if (user.empty() || display.empty()) return user;
  const std::string folder = user + "/quillbox-" + display;
  check = MakeAndCheck(folder);
  return check.problem == FolderProblem::kNone ? folder : std::string();
}

std::string FindPrivateFolder() {
  PrivateFolderCheck check;
  return FindPrivateFolder(check);
}

// The launcher's file, once the window program runs in its place.
std::string& GivenProgramFile() {
  static std::string file;
  return file;
}

}  // namespace

PathRules SystemPathRules() { return kPosixPaths; }

Text ProgramFileName() {
  if (!GivenProgramFile().empty()) return TextFromUtf8(GivenProgramFile());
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

std::int64_t MonotonicMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Pause(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace posix {

void SetProgramFile(const std::string& file) { GivenProgramFile() = file; }

StartInfo StartInfoOf(int argc, char** argv) {
  const std::string_view block = ArgumentBlock(argc, argv);
  if (!block.empty()) return StartInfoOf(block);
  StartInfo start;
  start.programFile = ProgramFileName();
  // One block for all arguments: a start may carry a hundred thousand.
  std::size_t length = 0;
  for (int i = 0; i < argc; ++i) length += std::strlen(argv[i]);
  start.arguments.reserve(static_cast<std::size_t>(argc), length);
  for (int i = 0; i < argc; ++i) start.arguments.push_back_utf8(argv[i]);
  return start;
}

StartInfo StartInfoOf(std::string_view arguments) {
  StartInfo start;
  start.programFile = ProgramFileName();
  start.arguments.AppendUtf8Texts(arguments);
  return start;
}

std::string SessionDisplay() { return Display(); }

}  // namespace posix
}  // namespace quillbox::sys
