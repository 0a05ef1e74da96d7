// The main window on GTK: a GtkWindow whose client area is a GtkLayout, so
// gadgets sit at fixed pixels and the window may be lower than its gadgets
// (the settings panel is folded away by the window's height alone).
#include <gdk/gdkx.h>

#include <algorithm>

#include "platform/gtk/state.h"

namespace quillbox::toolkit::gtk {
namespace {

// The frame's extents around the client area, once the window manager has
// told them; zero before the window is mapped or without a window manager.
GdkRectangle FrameExtents() {
  GdkRectangle extents{0, 0, 0, 0};
  ToolkitState& state = State();
  if (state.window == nullptr) return extents;
  GdkWindow* window = gtk_widget_get_window(state.window);
  if (window == nullptr || !gtk_widget_get_mapped(state.window)) return extents;
  GdkRectangle frame;
  gdk_window_get_frame_extents(window, &frame);
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  extents.x = x - frame.x;
  extents.y = y - frame.y;
  extents.width = frame.width - gdk_window_get_width(window);
  extents.height = frame.height - gdk_window_get_height(window);
  return extents;
}

}  // namespace

GdkRectangle DrawnDecorations() {
  ToolkitState& state = State();
  GdkRectangle extra{0, 0, 0, 0};
  GdkWindow* window = state.window != nullptr ? gtk_widget_get_window(state.window) : nullptr;
  if (window == nullptr || state.layout == nullptr || !gtk_widget_get_realized(state.layout)) return extra;
  GtkAllocation client;
  gtk_widget_get_allocation(state.layout, &client);
  if (client.width <= 1 || client.height <= 1) return extra;
  extra.width = std::max(0, gdk_window_get_width(window) - client.width);
  extra.height = std::max(0, gdk_window_get_height(window) - client.height);
  return extra;
}

void ApplySizeBounds(bool whole) {
  ToolkitState& state = State();
  if (state.window == nullptr) return;
  state.boundsWhole = whole;
  // The window system bounds the whole window, which on Wayland holds GTK's
  // own title bar and shadow too.
  const GdkRectangle extra = DrawnDecorations();
  state.boundedDecorations = extra;
  GdkGeometry geometry{};
  geometry.min_width = (whole ? state.minWidth : std::min(state.minWidth, state.configuredWidth)) + extra.width;
  geometry.min_height = state.minHeight + extra.height;
  geometry.max_width = G_MAXSHORT;  // no bound on the width
  geometry.max_height = state.maxHeight + extra.height;
  gtk_window_set_geometry_hints(GTK_WINDOW(state.window), nullptr, &geometry,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void RemoveMaximizeBox(GtkWidget* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  if (gdkWindow == nullptr) return;
  // With GDK_FUNC_ALL set, the other bits name what is taken away.
  gdk_window_set_functions(gdkWindow, static_cast<GdkWMFunction>(GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE));
  gdk_window_set_decorations(gdkWindow, static_cast<GdkWMDecoration>(GDK_DECOR_ALL | GDK_DECOR_MAXIMIZE));
}

}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

using gtk::State;

Size OuterSizeForClient(int clientWidth, int clientHeight) {
  GdkRectangle extents = gtk::FrameExtents();
  gtk::ToolkitState& state = State();
  if (state.window == nullptr || !gtk_widget_get_mapped(state.window)) {
    // Before the window is shown: the frame the window manager says it will put around it.
    if (!state.frameAsked) {
      state.frameAsked = true;
      state.expectedFrame = gtk::AskFrameExtents();
    }
    extents = state.expectedFrame;
  }
  return Size{clientWidth + extents.width, clientHeight + extents.height};
}

Size PrimaryScreenSize() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return Size{};
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return Size{};
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return Size{area.width, area.height};
}

bool OpenMainWindow(const WindowSpec& def) {
  gtk::ToolkitState& state = State();
  if (!state.initialised || state.window != nullptr) return false;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (window == nullptr) return false;
  gtk_style_context_add_class(gtk_widget_get_style_context(window), "quillbox");
  gtk_style_context_add_class(gtk_widget_get_style_context(window), gtk::FontClass(FontRole::kNormal));
  std::string title = Utf8FromText(def.title);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), def.clientWidth, def.clientHeight);
  gtk_window_move(GTK_WINDOW(window), def.outerPosition.x, def.outerPosition.y);

  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  g_signal_connect_after(layout, "size-allocate", G_CALLBACK(gtk::PutTextsOnTheirLines), nullptr);
  gtk_container_add(GTK_CONTAINER(window), layout);
  gtk_widget_show(layout);
  state.window = window;
  state.layout = layout;
  state.configuredWidth = def.clientWidth;
  state.configuredHeight = def.clientHeight;
  gtk::RebuildStyle();
  gtk::ConnectWindowEvents(window);
  // Realised now, hidden: the window has its title and X window from here on.
  gtk_widget_realize(window);
  gtk::RemoveMaximizeBox(window);
  return true;
}

void AcceptDroppedFiles() {
  gtk::ToolkitState& state = State();
  if (state.window != nullptr) gtk::ConnectDrops(state.window);
}

void SetClientSizeBounds(int minWidth, int minHeight, int maxHeight) {
  gtk::ToolkitState& state = State();
  if (state.window == nullptr) return;
  state.minWidth = minWidth;
  state.minHeight = minHeight;
  state.maxHeight = maxHeight;
  // A window opened narrower than its minimum keeps its width until it is
  // first resized, as on Windows, where the bounds govern only the sizing.
  gtk::ApplySizeBounds(state.mappedOnce || state.configuredWidth >= minWidth);
}

int ClientWidth() { return State().window != nullptr ? State().configuredWidth : 0; }

int ClientHeight() {
  gtk::ToolkitState& state = State();
  if (state.window == nullptr) return 0;
  return state.pendingHeight != 0 ? state.pendingHeight : state.configuredHeight;
}

Point OuterPosition() {
  gtk::ToolkitState& state = State();
  if (state.window == nullptr) return Point{};
  GdkWindow* window = gtk_widget_get_window(state.window);
  if (window == nullptr) return Point{};
  GdkRectangle frame;
  gdk_window_get_frame_extents(window, &frame);
  return Point{frame.x, frame.y};
}

WindowState GetWindowState() {
  gtk::ToolkitState& state = State();
  if (state.minimised) return WindowState::kMinimised;
  if (state.maximised) return WindowState::kMaximised;
  return WindowState::kNormal;
}

void SetClientHeight(int height) {
  gtk::ToolkitState& state = State();
  if (state.window == nullptr) return;
  // What the new height uncovers must be there.
  gtk::MakeLaterGadgets();
  // Within the bounds, as the window system holds it.
  if (state.maxHeight > 0) height = std::min(height, state.maxHeight);
  height = std::max({height, state.minHeight, 1});
  if (!state.boundsWhole) gtk::ApplySizeBounds(true);
  gtk_window_resize(GTK_WINDOW(state.window), std::max(state.configuredWidth, 1), height);
  state.pendingHeight = height;
}

void ShowMainWindow() {
  gtk::ToolkitState& state = State();
  if (state.window == nullptr) return;
  gtk_widget_show(state.window);
  gtk_window_present(GTK_WINDOW(state.window));
  // The window system maps the window while screen readers are told what
  // the gadgets are, which is done before the window can take any input.
  gdk_display_flush(gtk_widget_get_display(state.window));
  gtk::TellScreenReaders();
}

void MakeTopmost() {
  gtk::ToolkitState& state = State();
  if (state.window != nullptr) gtk_window_set_keep_above(GTK_WINDOW(state.window), TRUE);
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
