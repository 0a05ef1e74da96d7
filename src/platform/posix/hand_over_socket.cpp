#include "platform/posix/hand_over_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstddef>
#include <cstring>

#include "platform/posix/common.h"

namespace quillbox::sys::posix {
namespace {

// A request that does not arrive whole within this time is dropped; its
// sender then tries again.
constexpr int kRequestMilliseconds = 2000;

struct Listening {
  int socket = -1;
  std::string at;  // the path, or the name after a NUL
};

Listening& Listener() {
  static Listening listener;
  return listener;
}

// True when the process listens at `at` already; a listener elsewhere (of a
// private folder given up since) is closed.
bool ListensAt(const std::string& at) {
  if (Listener().socket >= 0 && Listener().at == at) return true;
  StopListening();
  return false;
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
    for (const char c : EnvironmentValue(name)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    hash = (hash ^ 0xFFu) * 1099511628211ull;
  }
  char digits[17] = {};
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = "0123456789abcdef"[hash & 15];
  Address result;
  MakeAddress("quillbox-" + std::to_string(geteuid()) + "-" + SessionDisplay() + "-" + digits, true, result);
  return result;
}

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

// The listener does not block: a start that gave up between the main loop's
// wake-up and the accept must not stall the window.
bool BindAndListen(int socket, const Address& at) {
  if (bind(socket, reinterpret_cast<const sockaddr*>(&at.address), at.length) != 0) return false;
  const int flags = fcntl(socket, F_GETFL);
  return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0 && listen(socket, 64) == 0;
}

int ConnectTo(const Address& at) {
  if (at.length == 0) return -1;
  const int socket = NewSocket();
  if (socket < 0) return -1;
  int result = 0;
  do {
    result = connect(socket, reinterpret_cast<const sockaddr*>(&at.address), at.length);
  } while (result != 0 && errno == EINTR);
  if (result != 0 || !PeerIsThisUser(socket)) {
    close(socket);
    return -1;
  }
  return socket;
}

}  // namespace

bool ListenAtPath(const std::string& socketPath) {
  if (ListensAt(socketPath)) return true;
  Address at;
  if (!MakeAddress(socketPath, false, at)) return ListenAtName() == NameResult::kListening;
  const int socket = NewSocket();
  if (socket < 0) return false;
  // The caller holds the lock of this folder, so a socket found there is
  // an ended holder's.
  unlink(socketPath.c_str());
  if (!BindAndListen(socket, at)) {
    close(socket);
    return false;
  }
  Listener() = {socket, socketPath};
  return true;
}

NameResult ListenAtName() {
  const Address at = AbstractAddress();
  const std::string name(at.address.sun_path, at.length == 0 ? 0 : at.length - offsetof(sockaddr_un, sun_path));
  if (ListensAt(name)) return NameResult::kListening;
  const int socket = at.length == 0 ? -1 : NewSocket();
  if (socket < 0) return NameResult::kUnavailable;
  if (BindAndListen(socket, at)) {
    Listener() = {socket, name};
    return NameResult::kListening;
  }
  const bool taken = errno == EADDRINUSE;
  close(socket);
  if (!taken) return NameResult::kUnavailable;
  // Another user's process that took our name must not receive our paths.
  const int holder = ConnectTo(at);
  if (holder < 0) return NameResult::kUnavailable;
  close(holder);
  return NameResult::kHeldByThisUser;
}

int HandOverListener() { return Listener().socket; }

void StopListening() {
  if (Listener().socket >= 0) close(Listener().socket);
  Listener() = Listening();
}

int ConnectToRunningInstance(const std::string& socketPath) {
  Address at;
  if (!socketPath.empty() && MakeAddress(socketPath, false, at)) {
    const int socket = ConnectTo(at);
    if (socket >= 0) return socket;
  }
  return ConnectTo(AbstractAddress());
}

bool PeerIsThisUser(int socket) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == geteuid();
}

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

bool SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool ReadToEnd(int socket, std::string& bytes) {
  char buffer[4096];
  for (;;) {
    pollfd ready{socket, POLLIN, 0};
    const int polled = poll(&ready, 1, kRequestMilliseconds);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace quillbox::sys::posix
