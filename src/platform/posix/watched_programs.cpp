// Watched programs: pipes that never block the reader, the end seen through a
// pidfd (or a waitpid that does not hang), and a stop that reaches the whole
// process group.
#include "platform/captured_run.h"
#include "platform/posix/spawn_setup.h"
#include "platform/posix/watched_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>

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

}  // namespace

namespace posix {

ProcessId SpawnWatched(const std::string& executable, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::vector<TemplateVariable>& variables, int input,
                       int output) {
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  if ((output < 0 && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0) {
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
      if (fd >= 0) close(fd);
    }
    return 0;
  }
  posix::SpawnSetup setup(arguments, variables);
  pid_t pid = 0;
  const bool started =
      setup.SpawnTiedToThisProgram(executable, pid, input, output >= 0 ? output : outPipe[1], errPipe[1], folder);
  CloseFd(outPipe[1]);
  CloseFd(errPipe[1]);
  if (!started) {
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
  struct pollfd fds[3] = {
      {PolledFd(child->out), POLLIN, 0}, {PolledFd(child->err), POLLIN, 0}, {child->pidfd, POLLIN, 0}};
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

}  // namespace quillbox::sys
