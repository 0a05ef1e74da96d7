#include "program/program_fixture.h"

#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/startup.h"
#include "platform/system.h"
#include "program/native_paths.h"
#include "scripted/scripted_toolkit.h"

namespace quillbox::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

void MakeFolder(const std::string& folder, int mode) {
  fs::create_directories(FileSystemPath(folder));
#ifdef _WIN32
  (void)mode;  // the user's own profile folders already keep others out
#else
  chmod(folder.c_str(), static_cast<mode_t>(mode));
#endif
}

void SetVariable(const std::string& name, const std::string* value) {
#ifdef _WIN32
  // The C runtime's copy and the process environment both change; an empty value removes it.
  _putenv_s(name.c_str(), value != nullptr ? value->c_str() : "");
#else
  if (value != nullptr) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

// A new, empty folder of its own below the system's temporary folder, ending
// with the separator.
std::string MakeScratchFolder() {
#ifdef _WIN32
  static unsigned counter = 0;
  for (;;) {
    const fs::path folder = fs::temp_directory_path() /
                            ("quillbox-test-" + std::to_string(_getpid()) + "-" +
                             std::to_string(counter++));
    if (fs::create_directory(folder)) return Utf8FromPath(folder) + "\\";
  }
#else
  char pattern[] = "/tmp/quillbox-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::string();
  return std::string(pattern) + "/";
#endif
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Calls `visit(section, key, value)` for each key line, in file order.
template <typename Visit>
void ForEachKey(const std::string& iniText, Visit visit) {
  std::istringstream lines(iniText);
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    if (trimmed.front() == '[') {
      section = Trim(std::string_view(trimmed).substr(1, trimmed.find(']') - 1));
      visit(section, std::string(), std::string(), true);
      continue;
    }
    const auto equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    visit(section, Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1)), false);
  }
}

}  // namespace

void ProgramTest::SetUp() {
  scripted::Reset();
  scratch = MakeScratchFolder();
  ASSERT_FALSE(scratch.empty());
  programFolder = scratch + "program" + kSeparator;
  configHome = scratch + "config" + kSeparator;
  runtimeFolder = scratch + "runtime" + kSeparator;
  home = scratch + "home" + kSeparator;
  otherFolder = scratch + "elsewhere" + kSeparator;
  for (const std::string& folder : {programFolder, configHome, home, otherFolder}) MakeFolder(folder, 0755);
  MakeFolder(runtimeFolder, 0700);
  programFile = programFolder + "quillbox";
  WriteFile(programFile, "");

  std::error_code error;
  savedDirectory_ = Utf8FromPath(fs::current_path(error));
  // On Windows the private folder is %temp%.
  for (const auto& [name, value] : {std::pair<const char*, std::string>{"XDG_CONFIG_HOME", configHome},
                                    {"XDG_RUNTIME_DIR", runtimeFolder},
                                    {"HOME", home},
#ifdef _WIN32
                                    {"TEMP", runtimeFolder},
                                    {"TMP", runtimeFolder},
#endif
                                    }) {
    const char* old = std::getenv(name);
    savedEnvironment_.push_back({name, {old != nullptr, old != nullptr ? std::string(old) : std::string()}});
    SetVariable(name, &value);
  }
  fs::current_path(PathFromUtf8(otherFolder), error);
  ASSERT_FALSE(error) << otherFolder;

  Restart();
}

void ProgramTest::Restart() {
  scripted::Reset();
  program = Program();
  program.start.programFile = TextFromUtf8(programFile);
  program.start.arguments = {program.start.programFile};
}

void ProgramTest::TearDown() {
  std::error_code error;
  fs::current_path(PathFromUtf8(savedDirectory_), error);
  EXPECT_FALSE(error) << savedDirectory_;
  for (const auto& [name, old] : savedEnvironment_) SetVariable(name, old.first ? &old.second : nullptr);
  savedEnvironment_.clear();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  scripted::Reset();
}

void ProgramTest::SetParameters(const std::vector<Text>& paths) {
  program.start.arguments = {program.start.programFile};
  program.start.arguments.insert(program.start.arguments.end(), paths.begin(), paths.end());
}

int ProgramTest::Run() { return RunQuillbox(program); }

std::string ProgramTest::DesktopPlace() const {
#ifdef _WIN32
  // The desktop of the user's own profile, which no variable of the test moves.
  const char* profile = std::getenv("USERPROFILE");
  std::string folder = profile != nullptr ? profile : "";
  if (folder.empty() || folder.back() != '\\') folder += "\\";
  return folder + "Desktop\\";
#else
  return home + "Desktop/";
#endif
}

bool ProgramTest::Start() { return StartUp(program); }

void ProgramTest::WriteSettings(const std::string& path, std::string_view iniText) {
  WriteFile(path, std::string(kUtf8Mark) + std::string(iniText));
}

std::string ProgramTest::SettingsText(const std::string& path) {
  std::string text = ReadFile(path);
  if (text.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0) text.erase(0, kUtf8Mark.size());
  return text;
}

std::string ProgramTest::SettingsValue(const std::string& path, std::string_view section, std::string_view key,
                                       bool* found) {
  std::string result;
  bool seen = false;
  const std::string wantedSection = Lower(section);
  const std::string wantedKey = Lower(key);
  ForEachKey(SettingsText(path), [&](const std::string& s, const std::string& k, const std::string& v, bool header) {
    if (!header && !seen && Lower(s) == wantedSection && Lower(k) == wantedKey) {
      result = v;
      seen = true;
    }
  });
  if (found != nullptr) *found = seen;
  return result;
}

bool ProgramTest::HasSection(const std::string& path, std::string_view section) {
  bool seen = false;
  const std::string wanted = Lower(section);
  ForEachKey(SettingsText(path), [&](const std::string& s, const std::string&, const std::string&, bool header) {
    if (header && Lower(s) == wanted) seen = true;
  });
  return seen;
}

void ProgramTest::WriteFile(const std::string& path, std::string_view bytes) {
  fs::create_directories(FileSystemPath(path).parent_path());
  std::ofstream file(FileSystemPath(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

std::string ProgramTest::ReadFile(const std::string& path) {
  std::ifstream file(FileSystemPath(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool ProgramTest::Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(FileSystemPath(path), error).type() != fs::file_type::not_found && !error;
}

std::vector<std::string> ProgramTest::FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  const fs::path top = FileSystemPath(folder);
  for (auto it = fs::recursive_directory_iterator(top, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_directory()) files.push_back(GenericUtf8FromPath(fs::relative(it->path(), top)));
  }
  std::sort(files.begin(), files.end());
  return files;
}

#ifndef _WIN32
std::string AtOnceInProcesses(int count, const std::function<char(int index)>& attempt) {
  int go[2];
  int results[2];
  int release[2];
  if (pipe(go) != 0 || pipe(results) != 0 || pipe(release) != 0) return std::string();
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child < 0) break;
    if (child == 0) {
      close(go[1]);
      close(results[0]);
      close(release[1]);
      char ignored = 0;
      while (read(go[0], &ignored, 1) > 0) {
      }
      scripted::Reset();
      const char report[2] = {static_cast<char>('0' + i), attempt(i)};
      if (write(results[1], report, 2) != 2) _exit(1);
      while (read(release[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(results[1]);
  close(release[0]);
  close(go[1]);  // all go together
  std::string reported(children.size(), '?');
  char report[2];
  for (std::size_t i = 0; i < children.size() && read(results[0], report, 2) == 2; ++i) {
    const auto index = static_cast<std::size_t>(report[0] - '0');
    if (index < reported.size()) reported[index] = report[1];
  }
  close(results[0]);
  close(release[1]);
  for (pid_t child : children) waitpid(child, nullptr, 0);
  return reported;
}

LockHolder::LockHolder() {
  int report[2];
  int release[2];
  if (pipe(report) != 0) return;
  if (pipe(release) != 0) {
    close(report[0]);
    close(report[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(report[0]);
    close(release[1]);
    const char held = sys::AcquireInstanceLock() ? '1' : '0';
    if (write(report[1], &held, 1) != 1) _exit(1);
    char ignored = 0;
    while (read(release[0], &ignored, 1) > 0) {
    }
    _exit(0);
  }
  close(report[1]);
  close(release[0]);
  release_ = release[1];
  char held = '0';
  if (pid_ > 0 && read(report[0], &held, 1) == 1) holds_ = held == '1';
  close(report[0]);
}

LockHolder::~LockHolder() {
  if (release_ >= 0) close(release_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}
#endif  // _WIN32

}  // namespace quillbox::testing
