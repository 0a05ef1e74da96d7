// The single instance on POSIX: a lock file in the display's private folder,
// and a Unix socket beside it over which later starts hand their paths to the
// window (an abstract name of the user and display where the folder cannot
// hold one). Only processes of this user are talked to.
//
// A request is each path's bytes followed by a NUL (no path holds one), ended
// by the sender's shutdown of its writing side; the answer is one byte.
#include "platform/hand_over.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/common.h"
#include "platform/posix/hand_over_request.h"
#include "platform/posix/window_program.h"
#include "platform/system.h"

namespace quillbox::sys {
namespace {

constexpr char kTakenByte = 'T';
constexpr char kBusyByte = 'B';
constexpr char kRefusedByte = 'R';

// A request that has not arrived whole within this time is dropped, whatever
// part of it came; its sender then asks again.
constexpr std::int64_t kRequestMilliseconds = 2000;
// Starts the kernel keeps waiting for the window's accept, and requests the
// window reads at once. Beyond the first a start is refused at its connect,
// beyond the second the oldest unfinished request is dropped: either start
// asks again.
constexpr int kWaitingStarts = 64;
constexpr std::size_t kRequestsAtOnce = 64;

struct Request {
  int socket = -1;
  std::string bytes;
  std::int64_t deadline = 0;
};

struct Service {
  std::vector<std::pair<std::string, int>> locks;  // lock files held, kept open until the process ends
  int listener = -1;
  std::string listeningAt;  // the path, or the name after a NUL
  int poller = -1;          // ready when the listener, a request or the clock is
  int clock = -1;           // rings at the earliest deadline
  std::vector<Request> requests;
  HandOverTaker take = nullptr;
  void* context = nullptr;
  bool serving = false;  // a taker that runs a loop of its own is not served into
};

Service& TheService() {
  static Service service;
  return service;
}

struct Address {
  sockaddr_un address{};
  socklen_t length = 0;
};

// A path in the file system, or a name outside it (Linux's abstract names,
// which begin with a NUL). False when it does not fit.
bool MakeAddress(const std::string& name, bool abstract, Address& result) {
  result.address = sockaddr_un{};
  result.address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (name.empty() || name.find('\0') != std::string::npos || offset + name.size() >= sizeof result.address.sun_path) {
    return false;
  }
  std::memcpy(result.address.sun_path + offset, name.data(), name.size());
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
  return true;
}

// The name carries the user and the display, so that no other user's or
// display's instance answers to it by chance; PeerIsThisUser guards the rest.
// The would-be private folder enters it as a hash, so that programs given
// other folders (as tests are) keep apart as well.
Address AbstractAddress() {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    for (const char c : posix::EnvironmentValue(name)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    hash = (hash ^ 0xFFu) * 1099511628211ull;
  }
  char digits[17] = {};
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = "0123456789abcdef"[hash & 15];
  Address result;
  MakeAddress("quillbox-" + std::to_string(geteuid()) + "-" + posix::SessionDisplay() + "-" + digits, true, result);
  return result;
}

std::string SocketPath() {
  const Text folder = PrivateFolder();
  return folder.empty() ? std::string() : Utf8FromText(folder + u"Quillbox.socket");
}

bool PeerIsThisUser(int socket) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == geteuid();
}

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

bool SetBlocking(int socket) {
  const int flags = fcntl(socket, F_GETFL);
  return flags >= 0 && fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// A connection, made without waiting: a window whose queue of waiting starts
// is full refuses at once, and the start asks again.
int ConnectTo(const Address& at) {
  if (at.length == 0) return -1;
  const int socket = NewSocket();
  if (socket < 0) return -1;
  int result = 0;
  do {
    result = connect(socket, reinterpret_cast<const sockaddr*>(&at.address), at.length);
  } while (result != 0 && errno == EINTR);
  if (result != 0 || !PeerIsThisUser(socket) || !SetBlocking(socket)) {
    close(socket);
    return -1;
  }
  return socket;
}

bool Watch(int poller, int descriptor) {
  epoll_event watched{};
  watched.events = EPOLLIN;
  watched.data.fd = descriptor;
  return epoll_ctl(poller, EPOLL_CTL_ADD, descriptor, &watched) == 0;
}

void Drop(Request& request) {
  if (request.socket >= 0) close(request.socket);  // closing leaves the poller's set as well
  request.socket = -1;
}

void StopListening() {
  Service& service = TheService();
  for (Request& request : service.requests) Drop(request);
  service.requests.clear();
  for (int* descriptor : {&service.listener, &service.poller, &service.clock}) {
    if (*descriptor >= 0) close(*descriptor);
    *descriptor = -1;
  }
  service.listeningAt.clear();
}

// The listener does not block, and the window hears of it, of each request
// and of the clock through the one poller.
// The window hears of the listener, of each request and of the clock
// through the one poller.
bool WatchListener(int socket, const std::string& name) {
  Service& service = TheService();
  const int poller = epoll_create1(EPOLL_CLOEXEC);
  const int clock = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (poller < 0 || clock < 0 || !Watch(poller, socket) || !Watch(poller, clock)) {
    if (poller >= 0) close(poller);
    if (clock >= 0) close(clock);
    return false;
  }
  StopListening();
  service.listener = socket;
  service.listeningAt = name;
  service.poller = poller;
  service.clock = clock;
  return true;
}

// The listener does not block.
bool BindAndListen(int socket, const Address& at, const std::string& name) {
  return bind(socket, reinterpret_cast<const sockaddr*>(&at.address), at.length) == 0 &&
         listen(socket, kWaitingStarts) == 0 && WatchListener(socket, name);
}

enum class NameResult { kListening, kHeldByThisUser, kUnavailable };

// Listens at the name of the user and display outside the file system, which
// is then the instance lock itself.
NameResult ListenAtName() {
  const Address at = AbstractAddress();
  const std::string name(at.address.sun_path, at.length == 0 ? 0 : at.length - offsetof(sockaddr_un, sun_path));
  if (at.length == 0) return NameResult::kUnavailable;
  if (TheService().listener >= 0 && TheService().listeningAt == name) return NameResult::kListening;
  // A holder binds before it listens: a start that comes between finds the
  // name taken and nobody answering, and looks again.
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int socket = NewSocket();
    if (socket < 0) return NameResult::kUnavailable;
    if (BindAndListen(socket, at, name)) return NameResult::kListening;
    const bool taken = errno == EADDRINUSE;
    close(socket);
    if (!taken) return NameResult::kUnavailable;
    const int holder = ConnectTo(at);
    if (holder >= 0) {
      close(holder);
      return NameResult::kHeldByThisUser;
    }
    // Another user's process that took our name must not receive our paths.
    if (errno != ECONNREFUSED && errno != EAGAIN) return NameResult::kUnavailable;
    Pause(1);
  }
  return NameResult::kUnavailable;
}

// Listens at `path` in the private folder, whose lock this process holds: a
// socket or file found there is an ended holder's and is replaced. Where the
// path cannot hold a socket (too long, or a folder planted there), at the
// name outside the file system, which later starts try next.
void ListenAtPath(const std::string& path) {
  if (TheService().listener >= 0 && TheService().listeningAt == path) return;
  Address at;
  if (MakeAddress(path, false, at)) {
    struct stat found {};
    if (lstat(path.c_str(), &found) == 0 && !S_ISDIR(found.st_mode)) unlink(path.c_str());
    const int socket = NewSocket();
    if (socket >= 0 && BindAndListen(socket, at, path)) return;
    if (socket >= 0) close(socket);
  }
  ListenAtName();
}

// The clock rings at the earliest deadline of the requests being read.
void SetClock(const Service& service) {
  std::int64_t earliest = 0;
  for (const Request& request : service.requests) {
    if (earliest == 0 || request.deadline < earliest) earliest = request.deadline;
  }
  itimerspec ring{};
  if (earliest != 0) {
    const std::int64_t wait = earliest - MonotonicMilliseconds();
    const std::int64_t milliseconds = wait > 0 ? wait : 1;
    ring.it_value.tv_sec = static_cast<time_t>(milliseconds / 1000);
    ring.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  }
  timerfd_settime(service.clock, 0, &ring, nullptr);
}

void AcceptWaitingStarts(Service& service) {
  for (;;) {
    const int socket = accept4(service.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none left waiting (or none can be taken now: the next ring tries again)
    }
    if (!PeerIsThisUser(socket) || !Watch(service.poller, socket)) {
      close(socket);
      continue;
    }
    if (service.requests.size() >= kRequestsAtOnce) {
      Drop(service.requests.front());
      service.requests.erase(service.requests.begin());
    }
    service.requests.push_back({socket, std::string(), MonotonicMilliseconds() + kRequestMilliseconds});
  }
}

enum class Arrival { kMore, kWhole, kTooLarge, kGone };

Arrival ReadWhatArrived(Request& request) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = recv(request.socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got == 0) return Arrival::kWhole;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? Arrival::kMore : Arrival::kGone;
    }
    if (request.bytes.size() + static_cast<std::size_t>(got) > kMostHandOverBytes) return Arrival::kTooLarge;
    request.bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// Writes all of `bytes`; a start that went away raises no signal here.
bool SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void Answer(Request& request, char answer) {
  send(request.socket, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  Drop(request);
}

}  // namespace

namespace posix {

std::string EncodeRequest(const std::vector<Text>& paths) {
  std::string bytes;
  for (const Text& path : paths) {
    bytes += Utf8FromText(path);
    bytes += '\0';
  }
  return bytes;
}

std::vector<Text> DecodeRequest(std::string_view bytes) {
  std::vector<Text> paths;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\0'); end != std::string_view::npos; end = bytes.find('\0', start)) {
    paths.push_back(TextFromUtf8(bytes.substr(start, end - start)));
    start = end + 1;
  }
  return paths;
}

HeldInstance HandOffInstance() {
  Service& service = TheService();
  HeldInstance held;
  // This process takes the lock of one private folder only (the
  // environment does not change between its attempts).
  if (!service.locks.empty()) {
    held.lockPath = service.locks.back().first;
    held.lockDescriptor = service.locks.back().second;
  }
  held.listeningAt = service.listeningAt;
  held.listener = service.listener;
  // The poller and the clock are made anew around the listener.
  for (int* descriptor : {&service.poller, &service.clock}) {
    if (*descriptor >= 0) close(*descriptor);
    *descriptor = -1;
  }
  service.locks.clear();
  service.listeningAt.clear();
  service.listener = -1;
  return held;
}

void AdoptInstance(HeldInstance held) {
  Service& service = TheService();
  if (held.lockDescriptor >= 0) service.locks.emplace_back(std::move(held.lockPath), held.lockDescriptor);
  if (held.listener >= 0 && !WatchListener(held.listener, held.listeningAt)) close(held.listener);
}

}  // namespace posix

bool AcquireInstanceLock() {
  Service& service = TheService();
  const Text folder = PrivateFolder();
  // Without a private folder the lock is a socket name of this user and
  // display outside the file system: a second window must not open either.
  if (folder.empty()) return ListenAtName() != NameResult::kHeldByThisUser;
  const std::string path = Utf8FromText(folder + u"Quillbox.lock");
  for (const auto& [heldPath, descriptor] : service.locks) {
    if (heldPath == path) return true;
  }
  // Close-on-exec: the packer and the viewer this program starts must not
  // inherit the lock and keep it after the program has ended.
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return ListenAtName() != NameResult::kHeldByThisUser;
  int result = 0;
  do {
    result = flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(descriptor);
    return !heldElsewhere;
  }
  service.locks.emplace_back(path, descriptor);
  ListenAtPath(Utf8FromText(folder + u"Quillbox.socket"));
  return true;
}

HandOverResult HandOverToRunningWindow(const std::vector<Text>& paths) {
  const std::string request = posix::EncodeRequest(paths);
  if (request.size() > kMostHandOverBytes) return HandOverResult::kRefused;
  Address at;
  int connection = -1;
  const std::string path = SocketPath();
  if (!path.empty() && MakeAddress(path, false, at)) connection = ConnectTo(at);
  if (connection < 0) connection = ConnectTo(AbstractAddress());
  if (connection < 0) return HandOverResult::kBusy;
  char answer = 0;
  bool answered = SendAll(connection, request) && shutdown(connection, SHUT_WR) == 0;
  // The window answers once the request is whole; it never waits for the
  // user first, since a window that is asking the user answers "busy".
  while (answered) {
    const ssize_t got = recv(connection, &answer, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    answered = got == 1;
    break;
  }
  close(connection);
  if (answered && answer == kTakenByte) return HandOverResult::kTaken;
  return answered && answer == kRefusedByte ? HandOverResult::kRefused : HandOverResult::kBusy;
}

void AcceptHandOvers(HandOverTaker take, void* context) {
  TheService().take = take;
  TheService().context = context;
}

void StopHandOvers() {
  AcceptHandOvers(nullptr, nullptr);
  StopListening();
}

bool AnswerHandOver(const std::vector<Text>& paths) {
  const Service& service = TheService();
  return service.take != nullptr && service.take(service.context, paths);
}

std::intptr_t HandOverWaitable() { return TheService().poller; }

void ServeHandOvers() {
  Service& service = TheService();
  if (service.listener < 0 || service.serving) return;
  service.serving = true;
  std::uint64_t rings = 0;
  while (read(service.clock, &rings, sizeof rings) > 0) {
  }
  AcceptWaitingStarts(service);
  const std::int64_t now = MonotonicMilliseconds();
  // The taker may show nothing and start nothing, but a request answered
  // "taken" may raise the window: each is settled before the next is read.
  for (std::size_t i = 0; i < service.requests.size(); ++i) {
    Request& request = service.requests[i];
    switch (ReadWhatArrived(request)) {
      case Arrival::kWhole: {
        const bool taken = AnswerHandOver(posix::DecodeRequest(request.bytes));
        // The taker may have stopped the service (the window ended).
        if (i >= service.requests.size()) {
          service.serving = false;
          return;
        }
        Answer(service.requests[i], taken ? kTakenByte : kBusyByte);
        break;
      }
      case Arrival::kTooLarge: Answer(request, kRefusedByte); break;
      case Arrival::kGone: Drop(request); break;
      case Arrival::kMore:
        if (now >= request.deadline) Drop(request);
        break;
    }
  }
  std::erase_if(service.requests, [](const Request& request) { return request.socket < 0; });
  SetClock(service);
  service.serving = false;
}

std::intptr_t AnswerHandOverMessage(const void*) { return 0; }

}  // namespace quillbox::sys
