#include "platform/posix/spawn_setup.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>

extern char** environ;

namespace quillbox::sys::posix {
namespace {

// What the child of SpawnTiedToThisProgram needs. It runs in this
// process's memory until its exec, so it reports a failure here.
struct TiedStart {
  pid_t parent;
  const char* path;
  char* const* argv;
  char* const* envp;
  const char* folder;
  int in, out, err;
  int failure;
};

// In the child, sharing this process's memory until its exec (as vfork's
// child does, but on a stack of its own): its own process group (a stop
// reaches all it starts), killed when this program ends however it ends,
// default signal handling and no terminal, then the program. Only
// async-signal-safe calls; it writes nothing of the parent's but `failure`.
int StartChild(void* data) {
  TiedStart& start = *static_cast<TiedStart*>(data);
  setpgid(0, 0);
  // SIGKILL: a packer blocked on a FIFO item ignores a polite request.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The program may have ended before the line above took effect.
  if (getppid() != start.parent) _exit(127);
  // Every handler of this process goes: one would run on the shared memory.
  // What it ignores is ignored by the child's program too, but for these.
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) continue;
    if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) sigaction(signal, &defaults, nullptr);
  }
  for (int signal : {SIGPIPE, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGCHLD}) sigaction(signal, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A hidden program gets no terminal: it can never stop to ask a question.
  const int input = start.in >= 0 ? start.in : open("/dev/null", O_RDONLY | O_CLOEXEC);
  int failure = 0;
  if (input < 0 || dup2(input, 0) < 0 || dup2(start.out, 1) < 0 || dup2(start.err, 2) < 0) failure = errno;
  // Whatever a library of this process left open without the flag stays
  // here: one call marks every descriptor above the three (a kernel without
  // it leaves them as they are).
  if (failure == 0) close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (failure == 0 && start.folder != nullptr && chdir(start.folder) != 0) failure = errno;
  if (failure == 0) {
    execve(start.path, start.argv, start.envp);
    failure = errno;
  }
  start.failure = failure;
  _exit(127);
}

// The child's own stack: it needs little.
constexpr std::size_t kChildStack = 64 * 1024;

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
  // The child's set-up is done between its start and exec, with calls safe
  // there only: prctl has no posix_spawn attribute. It shares this
  // process's memory until the exec, as posix_spawn's child does, so no
  // copy of a large process is made (fork would copy its page tables).
  void* stack = mmap(nullptr, kChildStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return false;
  TiedStart start{
      getpid(), executable.c_str(), argv.data(), envp.data(), folder.empty() ? nullptr : folder.c_str(), in, out, err,
      0};
  // No handler of this process may run in the child before it has put
  // them all back to the default.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  // CLONE_VFORK: this thread goes on once the child has run its program or ended.
  const pid_t child =
      clone(StartChild, static_cast<char*>(stack) + kChildStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  munmap(stack, kChildStack);
  if (child < 0) return false;
  // Its own group from the start, whoever runs first: a stop reaches all of it.
  setpgid(child, child);
  if (start.failure != 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
  }
  pid = child;
  return true;
}

}  // namespace quillbox::sys::posix
