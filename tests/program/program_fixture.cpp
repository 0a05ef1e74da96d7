/*
 * Gives each test a scratch tree of its own, with environment variables and working directory
 * pointing into it, and puts everything back in TearDown. SetUp ends with Restart, which a test
 * may call again to begin a new run on the same files. Settings values are looked up through the
 * program's own engine. Where fork exists, further helpers run child processes that act at the
 * same moment or hold the instance lock, with pipes deciding when they begin and end.
 */
#include "program/program_fixture.h"

#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#else
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "frame/startup.h"
#include "platform/hand_over.h"
#include "platform/system.h"
#include "scripted/scripted_toolkit.h"
#include "window/main_window.h"

namespace quillbox::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

void MakeFolder(const std::string& folder, int mode) {
  fs::create_directories(FileSystemPath(folder));
#ifdef _WIN32
  (void)mode;  // the user's own profile folders already keep others out
#else
  // create_directories obeys the umask, so the exact mode is set afterwards. It applies to the
  // last folder only, not to parents made on the way.
  chmod(folder.c_str(), static_cast<mode_t>(mode));
#endif
}

// The settings file at `path` as the program's own engine reads it.
SettingsStore LoadedSettings(const std::string& path) {
  SettingsStore store;
  store.SettingsPath = TextFromUtf8(path);
  LoadSettings(store);
  return store;
}

// The first header of `section` (names without regard to case, as the engine
// matches them); the document's end when there is none.
std::size_t SectionHeader(const SettingsDocument& document, const Text& section) {
  for (std::size_t i = 0; i < document.size(); ++i) {
    if (document[i].Key.empty() && sys::SameLowerCase(document[i].Value, section)) return i;
  }
  return document.size();
}

}  // namespace

void ProgramTest::SetUp() {
  scripted::Reset();
  root = MakeScratchRoot("quillbox-test-");
  ASSERT_FALSE(root.empty());
  scratch = Utf8FromPath(root) + kSeparator;
  programFolder = scratch + "program" + kSeparator;
  configHome = scratch + "config" + kSeparator;
  runtimeFolder = scratch + "runtime" + kSeparator;
  home = scratch + "home" + kSeparator;
  otherFolder = scratch + "elsewhere" + kSeparator;
  bin = root / "bin";
  out = root / "out";
  for (const std::string& folder :
       {programFolder, configHome, home, otherFolder, Utf8FromPath(bin), Utf8FromPath(out)}) {
    MakeFolder(folder, 0755);
  }
  MakeFolder(runtimeFolder, 0700);
  programFile = programFolder + "quillbox";
  WriteFile(programFile, "");

  // The private folder is named without its separator, as the system names it.
  const std::string privateFolder = runtimeFolder.substr(0, runtimeFolder.size() - kSeparator.size());
  environment.Set("XDG_CONFIG_HOME", configHome);
  environment.Set("XDG_RUNTIME_DIR", privateFolder);
  environment.Set("HOME", home);
#ifdef _WIN32
  // On Windows the private folder is %temp%.
  environment.Set("TEMP", privateFolder);
  environment.Set("TMP", privateFolder);
#endif
  // Set by every pack for the packer: none before the test's first.
  environment.Set("zipfile", std::nullopt);
  if (drives_ == Drives::kArchiveJob) Packer().UseRealSevenZip();
#ifndef _WIN32
  // Programs in the scratch bin are found by name, ahead of the system's.
  const std::optional<std::string> path = VariableValue("PATH");
  // The old path stays behind the scratch bin, so the system's own tools are still found.
  environment.Set("PATH", Utf8FromPath(bin) + (path ? ":" + *path : std::string()));
#endif

  std::error_code error;
  savedDirectory_ = Utf8FromPath(fs::current_path(error));
  fs::current_path(PathFromUtf8(otherFolder), error);
  ASSERT_FALSE(error) << otherFolder;

  Restart();
  if (drives_ == Drives::kArchiveJob) {
    // This must follow Restart, which replaces program and resets the toolkit, and so would drop
    // the place and the gadgets.
    program.places.CurrentPlace = TextFromUtf8(Utf8FromPath(out) + kSeparator);
    BuildGadgets();
  }
}

// Begins a new run: toolkit and program state go, while files and environment stay, so settings
// saved by one run are there for the next. Parameters must be set again afterwards.
void ProgramTest::Restart() {
  scripted::Reset();
  program = Program();
  program.start.programFile = TextFromUtf8(programFile);
  program.start.arguments = {program.start.programFile};
}

InstalledPacker& ProgramTest::Packer() {
  if (!packer_) packer_.emplace(environment);
  return *packer_;
}

// Makes the gadgets from the main window's own table without opening the window. Only number, kind
// and parent are filled in; the rest keeps its defaults.
void ProgramTest::BuildGadgets() {
  for (const GadgetRow& row : MainWindowGadgets()) {
    toolkit::GadgetSpec def;
    def.number = row.number;
    def.kind = row.kind;
    def.parent = row.parent;
    toolkit::CreateGadget(def);
  }
  toolkit::SetCheck(DefaultOption, true);
}

// A viewer is never waited for: one still writing its record may refill the
// scratch area while it goes, so a second sweep follows a pause.
void ProgramTest::TearDown() {
  // A window a test left running listens no more for the next test's starts.
  sys::StopHandOvers();
  std::error_code error;
  // The scratch tree is left before it is deleted, since Windows refuses to remove a current
  // directory.
  fs::current_path(PathFromUtf8(savedDirectory_), error);
  EXPECT_FALSE(error) << savedDirectory_;
  // The packer was built on environment, so it goes first and the variables are restored after it.
  packer_.reset();
  environment.Restore();
  std::error_code ignored;
  fs::remove_all(root, ignored);
  if (fs::exists(root, ignored)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    fs::remove_all(root, ignored);
  }
  scripted::Reset();
}

void ProgramTest::SetParameters(const std::vector<Text>& paths) {
  program.start.arguments = {program.start.programFile};
  for (const Text& path : paths) program.start.arguments.push_back(path);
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

// The first matching key wins. A missing section and a missing key both give an empty string; a
// caller that must tell these from an empty value passes found, which may be null.
std::string ProgramTest::SettingsValue(const std::string& path, std::string_view section, std::string_view key,
                                       bool* found) {
  const SettingsStore store = LoadedSettings(path);
  const SettingsDocument& document = store.document;
  const Text wanted = TextFromUtf8(std::string(key));
  // The lines of the section's first block, as SettingsAccess reads them.
  const Text name = TextFromUtf8(std::string(section));
  // A missing section gives document.size(), so i starts past the end and the loop does not run.
  for (std::size_t i = SectionHeader(document, name) + 1; i < document.size(); ++i) {
    const SettingsLine& line = document[i];
    if (line.Key.empty()) {
      if (sys::SameLowerCase(line.Value, name)) continue;  // a header of the same name goes on with it
      break;
    }
    if (!sys::SameLowerCase(line.Key, wanted)) continue;
    if (found != nullptr) *found = true;
    return Utf8FromText(line.Value);
  }
  if (found != nullptr) *found = false;
  return std::string();
}

bool ProgramTest::HasSection(const std::string& path, std::string_view section) {
  const SettingsStore store = LoadedSettings(path);
  return SectionHeader(store.document, TextFromUtf8(std::string(section))) < store.document.size();
}

// Makes the parent folders and replaces an existing file. A failed check ends only this function;
// the calling test goes on.
void ProgramTest::WriteFile(const FilePath& path, std::string_view bytes) {
  fs::create_directories(path.path().parent_path());
  std::ofstream file(path.path(), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << Utf8FromPath(path.path());
}

void ProgramTest::WriteScript(const FilePath& path, std::string_view body) {
  WriteFile(path, "#!/bin/sh\n" + std::string(body));
  // A newly written file has no execute bit, and without one the script could not be started by
  // name.
  fs::permissions(path.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

std::string ProgramTest::ReadFile(const FilePath& path) {
  std::ifstream file(path.path(), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool ProgramTest::Exists(const FilePath& path) {
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return fs::symlink_status(path.path(), error).type() != fs::file_type::not_found && !error;
}

std::vector<std::string> ProgramTest::FilesBelow(const FilePath& folder) {
  std::vector<std::string> files;
  std::error_code error;
  const fs::path& top = folder.path();
  for (auto it = fs::recursive_directory_iterator(top, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_directory()) files.push_back(GenericUtf8FromPath(fs::relative(it->path(), top)));
  }
  std::sort(files.begin(), files.end());
  return files;
}

#ifndef _WIN32
// Runs attempt in count children at nearly the same moment and returns one result character per
// child, in index order. Three pipes mark the phases: go holds the children back, results carries
// their reports, release lets them end.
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
      // A pipe gives end of file only once every write end is closed. A child that kept its copy
      // of go would hold itself and the others at the gate forever.
      close(go[1]);
      close(results[0]);
      close(release[1]);
      char ignored = 0;
      while (read(go[0], &ignored, 1) > 0) {
      }
      scripted::Reset();
      // Index and result travel in one write; a pipe write this small is atomic, so reports cannot
      // mix. Child 3 with result T sends 3T.
      const char report[2] = {static_cast<char>('0' + i), attempt(i)};
      if (write(results[1], report, 2) != 2) _exit(1);
      // The child stays alive until the reports are in, so whatever attempt took, such as a lock,
      // is not freed for a slower child.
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
  // Reports come in any order and are placed by their index. There is one '?' per child really
  // forked, so the string is shorter than count when fork fails.
  std::string reported(children.size(), '?');
  char report[2];
  for (std::size_t i = 0; i < children.size() && read(results[0], report, 2) == 2; ++i) {
    const auto index = static_cast<std::size_t>(report[0] - '0');
    if (index < reported.size()) reported[index] = report[1];
  }
  close(results[0]);
  // Must come before waitpid, or parent and children would wait for each other.
  close(release[1]);
  for (pid_t child : children) waitpid(child, nullptr, 0);
  return reported;
}

// Answers hand-overs on a detached thread that runs until the process ends. With the 50 ms limit
// on poll, the waitable is asked for again even when nothing arrives.
void ServeLaterStartsFromNowOn() {
  std::thread([] {
    for (;;) {
      pollfd ready{static_cast<int>(sys::HandOverWaitable()), POLLIN, 0};
      poll(&ready, 1, 50);
      sys::ServeHandOvers();
    }
  }).detach();
}

namespace {

// answers holds one character per request: T takes it, anything else refuses it, and so does
// running out. With TF the first request is taken, the second and third are not.
struct HolderScript {
  std::string answers;
  std::size_t given = 0;
  std::string record;
};

// The holder's taker: each request's paths, one a line after a ">", and an empty line.
bool AnswerAsScripted(void* context, const std::vector<Text>& paths) {
  auto& script = *static_cast<HolderScript*>(context);
  std::string lines;
  for (const Text& path : paths) lines += ">" + Utf8FromText(path) + "\n";
  // The ">" tells an empty path from the empty line that ends a request. The temporary stream
  // closes with this statement, so the record is written before the answer is returned.
  std::ofstream(script.record, std::ios::binary | std::ios::app) << lines << "\n";
  const bool taken = script.given < script.answers.size() && script.answers[script.given] == 'T';
  script.given += 1;
  return taken;
}

}  // namespace

// Forks a child that tries to take the instance lock and answers hand-overs by script until Finish
// closes the release pipe or, with endAfterAnswers, until the answers are used up. The constructor
// waits for the child's report, so holds_ is settled when it returns.
LockHolder::LockHolder(std::string answers, bool endAfterAnswers) {
  static int holders = 0;
  record_ = Utf8FromPath(std::filesystem::temp_directory_path()) + "/quillbox-holder-" + std::to_string(getpid()) +
            "-" + std::to_string(++holders);
  // The child appends to the record, so one left under the same name would mix in.
  std::filesystem::remove(record_);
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
    // Taken after the fork, so the child is the one that holds the lock and the parent can meet it
    // as a later start would.
    const char held = sys::AcquireInstanceLock() ? '1' : '0';
    HolderScript script{answers, 0, record_};
    sys::AcceptHandOvers(AnswerAsScripted, &script);
    // Sent only after AcceptHandOvers, so a request made as soon as the constructor returns finds
    // its taker.
    if (write(report[1], &held, 1) != 1) _exit(1);
    for (;;) {
      pollfd ready[2] = {{static_cast<int>(sys::HandOverWaitable()), POLLIN, 0}, {release[0], POLLIN, 0}};
      poll(ready, 2, 50);
      // Closing the other end shows up as POLLHUP, which poll reports unasked, hence the test for
      // any event.
      if (ready[1].revents != 0) _exit(0);
      sys::ServeHandOvers();
      if (endAfterAnswers && script.given >= script.answers.size()) _exit(0);
    }
  }
  close(report[1]);
  close(release[0]);
  release_ = release[1];
  // Stays '0' if the child dies before it reports, since read then meets end of file.
  char held = '0';
  if (pid_ > 0 && read(report[0], &held, 1) == 1) holds_ = held == '1';
  close(report[0]);
}

// Ends the child, waits for it so that the record is complete, and returns the paths of each
// request in order. A second call, such as the destructor's, finds neither child nor record and
// returns an empty list.
std::vector<std::vector<Text>> LockHolder::Finish() {
  if (release_ >= 0) close(release_);
  release_ = -1;
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
  std::vector<std::vector<Text>> requests;
  std::vector<Text> paths;
  std::ifstream lines(record_, std::ios::binary);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      paths.push_back(TextFromUtf8(line.substr(1)));
      continue;
    }
    requests.push_back(paths);
    paths.clear();
  }
  std::filesystem::remove(record_);
  return requests;
}

LockHolder::~LockHolder() { Finish(); }
#endif  // _WIN32

}  // namespace quillbox::testing
