#include "platform/posix/spawn_setup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>

extern char** environ;

namespace quillbox::sys::posix {
namespace {

// In the child of fork: its own process group (a stop reaches all it
// starts), killed when this program ends however it ends, default signal
// handling and no terminal, then the program. Only async-signal-safe calls.
[[noreturn]] void StartChild(pid_t parent, const char* path, char* const* argv, char* const* envp, const char* folder,
                             int in, int out, int err, int report) {
  setpgid(0, 0);
  // SIGKILL: a packer blocked on a FIFO item ignores a polite request.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The program may have ended before the line above took effect.
  if (getppid() != parent) _exit(127);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal : {SIGPIPE, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGCHLD}) sigaction(signal, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A hidden program gets no terminal: it can never stop to ask a question.
  const int input = in >= 0 ? in : open("/dev/null", O_RDONLY | O_CLOEXEC);
  int failure = 0;
  if (input < 0 || dup2(input, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) failure = errno;
  if (failure == 0 && folder != nullptr && chdir(folder) != 0) failure = errno;
  if (failure == 0) {
    execve(path, argv, envp);
    failure = errno;
  }
  while (write(report, &failure, sizeof failure) < 0 && errno == EINTR) {
  }
  _exit(127);
}

}  // namespace

SpawnSetup::SpawnSetup(const std::vector<std::string>& arguments, const std::vector<TemplateVariable>& variables)
    : arguments_(arguments) {
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  std::vector<std::string> names;
  for (const TemplateVariable& variable : variables) names.push_back(Utf8FromText(variable.name) + "=");
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const std::string& name : names) replaced = replaced || std::strncmp(*entry, name.c_str(), name.size()) == 0;
    if (!replaced) environment_.emplace_back(*entry);
  }
  for (std::size_t i = 0; i < variables.size(); ++i)
    environment_.push_back(names[i] + Utf8FromText(variables[i].value));
}

SpawnSetup::~SpawnSetup() {
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

bool SpawnSetup::Spawn(const std::string& executable, pid_t& pid) {
  std::vector<char*> argv;
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment_) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // The child starts with default handling of the signals this process
  // ignores or catches (a closed pipe, a polite stop), and none blocked.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | flags));
  pid_t started = 0;
  if (posix_spawn(&started, executable.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) return false;
  pid = started;
  return true;
}

bool SpawnSetup::SpawnTiedToThisProgram(const std::string& executable, pid_t& pid, int in, int out, int err,
                                        const std::string& folder) {
  std::vector<char*> argv;
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment_) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // The child's set-up is done between fork and exec, with calls safe there
  // only: prctl has no posix_spawn attribute.
  int report[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    StartChild(parent, executable.c_str(), argv.data(), envp.data(), folder.empty() ? nullptr : folder.c_str(), in, out,
               err, report[1]);
  }
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    return false;
  }
  // Its own group from the start, whoever runs first: a stop reaches all of it.
  setpgid(child, child);
  int childError = 0;
  ssize_t got;
  do {
    got = read(report[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
  }
  pid = child;
  return true;
}

}  // namespace quillbox::sys::posix
