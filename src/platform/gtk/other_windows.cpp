// Other programs' top-level windows over X11: found by their exact title and
// brought back to the front. Works with and without a window manager; every
// X call runs under an error trap, since a window may vanish at any moment
// and a window manager that ended leaves a stale _NET_SUPPORTING_WM_CHECK.
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <string>
#include <vector>

#include "platform/gtk/state.h"

namespace quillbox::toolkit::gtk {
namespace {

Display* XDisplayOrNull() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

class ErrorTrap {
 public:
  ErrorTrap() : display_(gdk_display_get_default()) { gdk_x11_display_error_trap_push(display_); }
  ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  GdkDisplay* display_;
};

// A property's bytes; empty when it is missing or of another type.
std::vector<unsigned char> Property(Display* x, Window window, Atom name, Atom type, int format) {
  std::vector<unsigned char> bytes;
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, window, name, 0, 1 << 20, False, type, &actualType, &actualFormat, &count, &after, &data) !=
      Success) {
    return bytes;
  }
  if (data != nullptr && actualType == type && actualFormat == format) {
    std::size_t size = format == 8 ? count : count * sizeof(long);
    bytes.assign(data, data + size);
  }
  if (data != nullptr) XFree(data);
  return bytes;
}

std::vector<Window> WindowList(const std::vector<unsigned char>& bytes) {
  std::vector<Window> windows(bytes.size() / sizeof(long));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    long value = 0;
    std::copy(bytes.begin() + static_cast<long>(i * sizeof(long)),
              bytes.begin() + static_cast<long>((i + 1) * sizeof(long)), reinterpret_cast<unsigned char*>(&value));
    windows[i] = static_cast<Window>(value);
  }
  return windows;
}

// A window manager runs when the root's check window names itself.
bool WindowManagerRuns(Display* x) {
  Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  Window root = DefaultRootWindow(x);
  std::vector<Window> fromRoot = WindowList(Property(x, root, check, XA_WINDOW, 32));
  if (fromRoot.empty()) return false;
  std::vector<Window> fromCheck = WindowList(Property(x, fromRoot[0], check, XA_WINDOW, 32));
  return !fromCheck.empty() && fromCheck[0] == fromRoot[0];
}

bool HasTitle(Display* x, Window window, const std::string& utf8Title, const Text& title) {
  Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  std::vector<unsigned char> name = Property(x, window, netName, utf8, 8);
  if (!name.empty()) return std::string(name.begin(), name.end()) == utf8Title;
  // WM_NAME in Latin-1 (STRING); compound text of Latin-1 reads the same.
  std::vector<unsigned char> plain = Property(x, window, XA_WM_NAME, XA_STRING, 8);
  if (plain.empty()) plain = Property(x, window, XA_WM_NAME, XInternAtom(x, "COMPOUND_TEXT", False), 8);
  if (plain.size() != title.size()) return false;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (static_cast<char16_t>(plain[i]) != title[i]) return false;
  }
  return true;
}

std::vector<Window> Children(Display* x, Window window) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(x, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
    result.assign(children, children + count);
  }
  if (children != nullptr) XFree(children);
  return result;
}

Window OwnWindow() {
  ToolkitState& state = State();
  if (state.window == nullptr || !gtk_widget_get_realized(state.window)) return None;
  return GDK_WINDOW_XID(gtk_widget_get_window(state.window));
}

}  // namespace

GdkRectangle AskFrameExtents() {
  GdkRectangle frame{0, 0, 0, 0};
  Display* x = XDisplayOrNull();
  if (x == nullptr) return frame;
  ErrorTrap trap;
  GdkScreen* screen = gdk_screen_get_default();
  if (!WindowManagerRuns(x) ||
      !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS"))) {
    return frame;
  }
  // A window of its own, never shown: the question must not touch GDK's windows.
  Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, 0);
  XSelectInput(x, probe, PropertyChangeMask);
  const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(x);
  // A manager answers at once; one that does not is waited for a moment only.
  const gint64 giveUpAt = g_get_monotonic_time() + 250 * 1000;
  for (;;) {
    XEvent event;
    if (XCheckTypedWindowEvent(x, probe, PropertyNotify, &event)) {
      if (event.xproperty.atom != extents) continue;
      std::vector<Window> sides = WindowList(Property(x, probe, extents, XA_CARDINAL, 32));
      if (sides.size() == 4) {
        frame.x = static_cast<int>(sides[0]);
        frame.y = static_cast<int>(sides[2]);
        frame.width = static_cast<int>(sides[0] + sides[1]);
        frame.height = static_cast<int>(sides[2] + sides[3]);
      }
      break;
    }
    const gint64 left = giveUpAt - g_get_monotonic_time();
    if (left <= 0) break;
    // Woken by the answer's arrival on the connection, not by a timer.
    pollfd connection{ConnectionNumber(x), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left / 1000) + 1);
  }
  XDestroyWindow(x, probe);
  XFlush(x);
  return frame;
}

}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

WindowHandle FindTopLevelWindow(const Text& title) {
  Display* x = gtk::XDisplayOrNull();
  if (x == nullptr || title.empty()) return 0;
  gtk::ErrorTrap trap;
  std::string utf8Title = Utf8FromText(title);
  Window own = gtk::OwnWindow();
  std::vector<Window> candidates;
  if (gtk::WindowManagerRuns(x)) {
    candidates = gtk::WindowList(
        gtk::Property(x, DefaultRootWindow(x), XInternAtom(x, "_NET_CLIENT_LIST", False), XA_WINDOW, 32));
  }
  // Without a window manager (or one that keeps no list) the top-level
  // windows are the root's children, and a reparenting manager's clients
  // are their children.
  for (Window child : gtk::Children(x, DefaultRootWindow(x))) {
    candidates.push_back(child);
    for (Window grandchild : gtk::Children(x, child)) candidates.push_back(grandchild);
  }
  for (Window window : candidates) {
    if (window != own && gtk::HasTitle(x, window, utf8Title, title)) return static_cast<WindowHandle>(window);
  }
  return 0;
}

void RestoreAndRaise(WindowHandle handle) {
  Display* x = gtk::XDisplayOrNull();
  if (x == nullptr || handle == 0) return;
  gtk::ErrorTrap trap;
  Window window = static_cast<Window>(handle);
  // Mapping an iconic window brings it back to its normal state.
  XMapRaised(x, window);
  if (gtk::WindowManagerRuns(x)) {
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window;
    activate.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;  // from a pager-like tool: the user asked for it
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
  } else {
    XSync(x, False);
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
  }
  XSync(x, False);
}

}  // namespace quillbox::toolkit
