// Watched programs: pipes that never block the reader, the end seen through a
// pidfd (or a waitpid that does not hang), and a stop that reaches the whole
// process group.
#include "platform/captured_run.h"
#include "platform/posix/watched_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <map>

extern char** environ;

namespace quillbox::sys {
namespace {

// How long a polite request may take before the process group is killed.
constexpr int kGraceMilliseconds = 200;

// A pipe, kept open until the process is released so that a toolkit watching
// its descriptor never finds it reused.
struct Pipe {
  int fd = -1;
  bool atEnd = false;
};

struct Child {
  pid_t pid = 0;
  Pipe out;
  Pipe err;
  int pidfd = -1;  // readable once the process has ended; -1 where the kernel has none
  bool reaped = false;
  RunResult result;
};

std::map<ProcessId, Child>& Children() {
  static std::map<ProcessId, Child> children;
  return children;
}

Child* Find(ProcessId process) {
  auto it = Children().find(process);
  return it == Children().end() ? nullptr : &it->second;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads what is waiting in a pipe.
void Drain(Pipe& pipe, std::string& sink) {
  char buffer[65536];
  while (pipe.fd >= 0 && !pipe.atEnd) {
    const ssize_t got = read(pipe.fd, buffer, sizeof buffer);
    if (got > 0) {
      AppendCapped(sink, std::string_view(buffer, static_cast<std::size_t>(got)));
    } else if (got == 0) {
      pipe.atEnd = true;
    } else if (errno == EINTR) {
      continue;
    } else {
      if (errno != EAGAIN && errno != EWOULDBLOCK) pipe.atEnd = true;
      return;
    }
  }
}

// A pipe at its end would always be ready: poll leaves it out.
int PolledFd(const Pipe& pipe) { return pipe.atEnd ? -1 : pipe.fd; }

bool Reap(Child& child, int options) {
  if (child.reaped) return true;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(child.pid, &status, options);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return false;
  child.reaped = true;
  if (got > 0 && WIFEXITED(status)) {
    child.result.exited = true;
    child.result.exitCode = WEXITSTATUS(status);
  } else if (got > 0 && WIFSIGNALED(status)) {
    child.result.signalled = true;
  }
  return true;
}

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)pid;
  return -1;
}

// Waits for the group leader's end for at most `milliseconds`.
bool ReapWithin(Child& child, int milliseconds) {
  for (int waited = 0; !Reap(child, WNOHANG); waited += 10) {
    if (waited >= milliseconds) return false;
    if (child.pidfd >= 0) {
      struct pollfd end = {child.pidfd, POLLIN, 0};
      poll(&end, 1, 10);
    } else {
      usleep(10000);
    }
  }
  return true;
}


// In the child of fork: its own process group (a stop reaches all it
// starts), killed when this program ends however it ends, default signal
// handling and no terminal, then the program. Only async-signal-safe calls.
[[noreturn]] void StartChild(pid_t parent, const char* path, char* const* argv, const char* folder, int in,
                             int out, int err, int report) {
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
    execve(path, argv, environ);
    failure = errno;
  }
  while (write(report, &failure, sizeof failure) < 0 && errno == EINTR) {
  }
  _exit(127);
}

}  // namespace

namespace posix {

ProcessId SpawnWatched(const std::string& executable, const std::vector<std::string>& arguments,
                       const std::string& folder, int input, int output) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  if ((output < 0 && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0) {
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
      if (fd >= 0) close(fd);
    }
    return 0;
  }
  // The child's set-up is done between fork and exec, with calls safe there
  // only: prctl has no posix_spawn attribute.
  int report[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) {
    for (int* fd : {&outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1]}) CloseFd(*fd);
    return 0;
  }
  const pid_t parent = getpid();
  const char* const path = executable.c_str();
  const char* const chdirTo = folder.empty() ? nullptr : folder.c_str();
  const pid_t pid = fork();
  if (pid == 0) {
    StartChild(parent, path, argv.data(), chdirTo, input, output >= 0 ? output : outPipe[1], errPipe[1], report[1]);
  }
  CloseFd(outPipe[1]);
  CloseFd(errPipe[1]);
  CloseFd(report[1]);
  bool execFailed = false;
  if (pid > 0) {
    // Its own group from the start, whoever runs first: a stop reaches all of it.
    setpgid(pid, pid);
    int childError = 0;
    ssize_t got;
    do {
      got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    execFailed = got > 0;
  }
  CloseFd(report[0]);
  if (pid <= 0 || execFailed) {
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    CloseFd(outPipe[0]);
    CloseFd(errPipe[0]);
    return 0;
  }
  if (outPipe[0] >= 0) fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
  fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
  static ProcessId next = 0;
  const ProcessId id = ++next;
  Child& child = Children()[id];
  child.pid = pid;
  child.out.fd = outPipe[0];
  child.err.fd = errPipe[0];
  child.pidfd = OpenPidfd(pid);
  return id;
}

}  // namespace posix

ProcessNews TakeProcessNews(ProcessId process) {
  Child* child = Find(process);
  if (child == nullptr) return NewsOfUnknownProcess();
  ProcessNews news;
  Drain(child->out, news.output);
  Drain(child->err, news.errors);
  if (Reap(*child, WNOHANG)) {
    // Whatever it wrote before its end is in the pipes by now; a program it
    // left behind that still holds them does not hold up its end.
    Drain(child->out, news.output);
    Drain(child->err, news.errors);
    news.ended = true;
    news.result = child->result;
    news.result.start = StartOutcome::kStarted;
  }
  return news;
}

void WaitForProcessNews(ProcessId process, int milliseconds) {
  Child* child = Find(process);
  if (child == nullptr || child->reaped) return;
  struct pollfd fds[3] = {{PolledFd(child->out), POLLIN, 0}, {PolledFd(child->err), POLLIN, 0}, {child->pidfd, POLLIN, 0}};
  // Without a pidfd, an end with both pipes closed is noticed at the time-out.
  if (poll(fds, 3, milliseconds) < 0 && errno != EINTR) usleep(1000);
}

void StopProcess(ProcessId process) {
  Child* child = Find(process);
  if (child == nullptr || child->reaped) return;
  kill(-child->pid, SIGTERM);
  ReapWithin(*child, kGraceMilliseconds);
  // Also what it started and what ignores the request.
  kill(-child->pid, SIGKILL);
  if (!ReapWithin(*child, 1000)) Reap(*child, 0);
  // The rest of the group dies as the system gets to it; an orphan that was
  // killed stays in the group as a zombie only until it is reaped by init.
  for (int waited = 0; waited < 300 && kill(-child->pid, 0) == 0; waited += 5) usleep(5000);
}

void ReleaseProcess(ProcessId process) {
  Child* child = Find(process);
  if (child == nullptr) return;
  if (!child->reaped) StopProcess(process);
  CloseFd(child->out.fd);
  CloseFd(child->err.fd);
  CloseFd(child->pidfd);
  Children().erase(process);
}

std::vector<std::intptr_t> ProcessWaitables(ProcessId process) {
  std::vector<std::intptr_t> waitables;
  const Child* child = Find(process);
  if (child == nullptr) return waitables;
  for (int fd : {PolledFd(child->out), PolledFd(child->err), child->pidfd}) {
    if (fd >= 0) waitables.push_back(fd);
  }
  return waitables;
}

std::int64_t MonotonicMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace quillbox::sys
