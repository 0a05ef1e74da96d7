// Paths handed over between starts on Linux: over a socket in the display's
// private folder, so that it works on X11 and Wayland alike; the running
// window's main loop watches the socket and answers each start.
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/gtk/state.h"
#include "platform/posix/hand_over_socket.h"
#include "platform/system.h"

namespace quillbox::toolkit::gtk {
namespace {

std::string SocketPath() {
  const Text folder = sys::PrivateFolder();
  return folder.empty() ? std::string() : Utf8FromText(folder + u"Quillbox.socket");
}

// One start's request, read whole, answered at once.
void AnswerOneStart(int connection) {
  ToolkitState& state = State();
  std::string request;
  if (!sys::posix::PeerIsThisUser(connection) || !sys::posix::ReadToEnd(connection, request)) return;
  const bool taken = state.handOverTaker != nullptr &&
                     state.handOverTaker(state.handOverContext, sys::posix::DecodeRequest(request));
  const char answer = taken ? sys::posix::kTakenByte : sys::posix::kBusyByte;
  sys::posix::SendAll(connection, std::string_view(&answer, 1));
}

gboolean OnStartWaiting(gint listener, GIOCondition, gpointer) {
  const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return G_SOURCE_CONTINUE;
  AnswerOneStart(connection);
  close(connection);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void StopHandOvers() {
  ToolkitState& state = State();
  if (state.handOverWatch != 0) g_source_remove(state.handOverWatch);
  state.handOverWatch = 0;
  state.handOverTaker = nullptr;
  state.handOverContext = nullptr;
  sys::posix::StopListening();
}

}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

Text DisplayName() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return Text();
  std::string name = gdk_display_get_name(display);
  // ":0" and ":0.0" are one X display: the screen number does not count.
  if (GDK_IS_X11_DISPLAY(display)) {
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon) name.erase(dot);
  }
  return TextFromUtf8(name);
}

HandOverResult HandOverToRunningWindow(const std::vector<Text>& paths) {
  const int connection = sys::posix::ConnectToRunningInstance(gtk::SocketPath());
  if (connection < 0) return HandOverResult::kBusy;
  char answer = 0;
  bool answered = sys::posix::SendAll(connection, sys::posix::EncodeRequest(paths)) && shutdown(connection, SHUT_WR) == 0;
  // The running window answers once it has taken the paths or cannot; it may
  // first have to finish what it is doing, so there is no time limit here.
  while (answered) {
    const ssize_t got = recv(connection, &answer, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    answered = got == 1;
    break;
  }
  close(connection);
  return answered && answer == sys::posix::kTakenByte ? HandOverResult::kTaken : HandOverResult::kBusy;
}

void AcceptHandOvers(HandOverTaker take, void* context) {
  gtk::ToolkitState& state = gtk::State();
  state.handOverTaker = take;
  state.handOverContext = context;
  const int listener = sys::posix::HandOverListener();
  if (listener >= 0 && state.handOverWatch == 0) {
    state.handOverWatch = g_unix_fd_add(listener, G_IO_IN, gtk::OnStartWaiting, nullptr);
  }
}

void RaiseMainWindow() {
  gtk::ToolkitState& state = gtk::State();
  if (state.window == nullptr) return;
  gtk_window_deiconify(GTK_WINDOW(state.window));
  gtk_window_present(GTK_WINDOW(state.window));
  // A window manager may refuse a program's own request to come forward;
  // over X11 the request is made as a pager would, as for another window.
  GdkWindow* window = gtk_widget_get_window(state.window);
  if (window != nullptr && GDK_IS_X11_WINDOW(window)) RestoreAndRaise(GDK_WINDOW_XID(window));
}

}  // namespace quillbox::toolkit
