// Starting programs. The parameter text is read the way a Windows program
// reads its command line and only then are environment references expanded
// inside each argument, so no expanded path or name can add or split an
// argument. A file that is no program goes to the desktop's default
// application for its type.
#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/captured_run.h"
#include "platform/posix/common.h"
#include "platform/posix/default_application.h"
#include "platform/posix/spawn_setup.h"
#include "platform/posix/watched_programs.h"
#include "platform/system.h"
#include "text/command_line.h"
#include "text/translation.h"

extern char** environ;

namespace quillbox::sys {
namespace {

// The request's parameter text as arguments, each expanded on its own when
// asked: the run's own variables first, then the environment.
std::vector<Text> TemplateArguments(const RunRequest& request) {
  if (!request.expandEnvironment) return SplitArgumentTemplate(request.parameters);
  return ExpandedArguments(request.parameters, [&request](TextView name, Text& value) {
    return RequestVariable(request, name, value) || posix::EnvironmentReference(name, value);
  });
}

// Writes all of `bytes` to a descriptor that never blocks; false when it took less.
bool WriteWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsExecutableFile(const std::string& path) { return IsRegularFile(path) && access(path.c_str(), X_OK) == 0; }

// The first executable file called `name` in the folders of PATH; empty when none.
std::string SearchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::string();
  const std::string folders(path);
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    // An empty entry would mean the current directory: never searched.
    if (!folder.empty()) {
      if (folder.back() != '/') folder += '/';
      if (IsExecutableFile(folder + name)) return folder + name;
    }
    start = end + 1;
  }
  return std::string();
}

// A shown program that nobody waits for and whose output nobody reads: the viewer.
RunResult Spawn(const std::string& executable, const std::vector<std::string>& arguments, const RunRequest& request) {
  RunResult result;
  posix::SpawnSetup setup(arguments, request.variables);
  const std::string folder = Utf8FromText(request.workingFolder);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
  pid_t pid = 0;
  if (!setup.Spawn(executable, pid)) return result;
  result.start = StartOutcome::kStarted;
  // Its end is collected so it leaves no zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return result;
}

// The executable to start for a request and its arguments (its own name
// first); false when the request names no program this system can start.
bool ResolveProgram(const RunRequest& request, std::string& executable, std::vector<std::string>& arguments) {
  const std::string program = Utf8FromText(request.program);
  if (program.empty() || request.document) return false;
  executable = program;
  if (program.find('/') == std::string::npos) {
    const std::string found = SearchPath(program);
    if (!found.empty()) executable = found;
  }
  if (!IsExecutableFile(executable)) return false;
  arguments = {program};
  for (const Text& argument : request.leadingArguments) arguments.push_back(Utf8FromText(argument));
  for (const Text& argument : TemplateArguments(request)) arguments.push_back(Utf8FromText(argument));
  for (const Text& argument : request.arguments) arguments.push_back(Utf8FromText(argument));
  // A program named relative to the current directory is still found when
  // it is to run in another folder.
  if (!request.workingFolder.empty() && executable.front() != '/') {
    executable = Utf8FromText(CurrentDirectory()) + "/" + executable;
  }
  return true;
}

}  // namespace

RunResult RunProgram(const RunRequest& request) {
  std::string executable;
  std::vector<std::string> arguments;
  if (ResolveProgram(request, executable, arguments)) {
    RunResult result = Spawn(executable, arguments, request);
    if (result.started()) return result;
  }
  // Not a program (a document such as an archive, or a file the system cannot run).
  RunResult result;
  const std::string program = Utf8FromText(request.program);
  if (IsRegularFile(program)) result.start = posix::OpenWithDefaultApplication(program);
  return result;
}

ProcessId StartWatchedProgram(const RunRequest& request) {
  std::string executable;
  std::vector<std::string> arguments;
  if (!ResolveProgram(request, executable, arguments)) return 0;
  if (request.secretInput.empty())
    return posix::SpawnWatched(executable, arguments, Utf8FromText(request.workingFolder), request.variables);
  int secret[2] = {-1, -1};
  if (pipe2(secret, O_CLOEXEC) != 0) return 0;
  // Written whole before the start: it is a line or two, far less than a
  // pipe holds, so the program finds it waiting and then the input's end.
  std::string bytes = Utf8FromText(request.secretInput);
  fcntl(secret[1], F_SETFL, O_NONBLOCK);
  const bool written = WriteWhole(secret[1], bytes);
  WipeBytes(bytes);
  close(secret[1]);
  const ProcessId process = written ? posix::SpawnWatched(executable, arguments, Utf8FromText(request.workingFolder),
                                                          request.variables, secret[0])
                                    : 0;
  close(secret[0]);
  return process;
}

Text PackerInstallAdvice() { return Tr("Install the 7zip package (for example: sudo apt install 7zip)."); }

bool StartWatchedPipeline(const RunRequest& first, const RunRequest& second, ProcessId& firstId, ProcessId& secondId) {
  firstId = 0;
  secondId = 0;
  std::string firstExecutable, secondExecutable;
  std::vector<std::string> firstArguments, secondArguments;
  if (!ResolveProgram(first, firstExecutable, firstArguments) ||
      !ResolveProgram(second, secondExecutable, secondArguments)) {
    return false;
  }
  int joint[2] = {-1, -1};
  if (pipe2(joint, O_CLOEXEC) != 0) return false;
  // The reading side first, so that the writer never writes into a pipe nobody reads.
  secondId = posix::SpawnWatched(secondExecutable, secondArguments, Utf8FromText(second.workingFolder),
                                 second.variables, joint[0]);
  if (secondId != 0) {
    firstId = posix::SpawnWatched(firstExecutable, firstArguments, Utf8FromText(first.workingFolder), first.variables,
                                  -1, joint[1]);
  }
  // Only the children hold the pipe now: each side sees the other's end.
  close(joint[0]);
  close(joint[1]);
  if (firstId == 0 && secondId != 0) {
    ReleaseProcess(secondId);
    secondId = 0;
  }
  return firstId != 0;
}

Text InstalledPackerPath() {
  for (const char* name : {"7z", "7zz", "7za"}) {
    const std::string found = SearchPath(name);
    if (!found.empty()) return TextFromUtf8(found);
  }
  return Text();
}

}  // namespace quillbox::sys

namespace quillbox::sys {
namespace {
// The kernel's limit for one argument (MAX_ARG_STRLEN, 32 pages).
constexpr std::size_t kLongestArgument = 32 * 4096;
// Kept free for what the kernel adds: the program's file name, alignment.
constexpr std::size_t kArgumentMargin = 8192;
}  // namespace

// Each argument costs its bytes, its terminator and its pointer, as the
// kernel counts them against the system's limit.
std::size_t ArgumentSize(const Text& argument) { return Utf8FromText(argument).size() + 1 + sizeof(char*); }

ArgumentRoom RoomForMoreArguments(const RunRequest& request) {
  const long limit = sysconf(_SC_ARG_MAX);
  std::size_t used = kArgumentMargin + ArgumentSize(request.program);
  for (char** variable = environ; *variable != nullptr; ++variable) used += std::strlen(*variable) + 1 + sizeof(char*);
  for (const TemplateVariable& variable : request.variables) {
    used += ArgumentSize(variable.name) + ArgumentSize(variable.value);  // "name=value" and a pointer, at most
  }
  for (const Text& argument : TemplateArguments(request)) used += ArgumentSize(argument);
  for (const Text& argument : request.leadingArguments) used += ArgumentSize(argument);
  for (const Text& argument : request.arguments) used += ArgumentSize(argument);
  ArgumentRoom room;
  room.each = kLongestArgument + sizeof(char*);
  room.total = limit > 0 && static_cast<std::size_t>(limit) > used ? static_cast<std::size_t>(limit) - used : 0;
  return room;
}

}  // namespace quillbox::sys
