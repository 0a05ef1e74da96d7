// Events on GTK: the toolkit's queue, the waiting, and what the main window
// itself reports (close, size, keys, the right button over a gadget).
#include <gdk/gdkx.h>
#include <glib-unix.h>

#include <string>
#include <vector>

#include "platform/gtk/state.h"
#include "platform/system.h"
#include "program_icon.h"

namespace quillbox::toolkit::gtk {
namespace {

// The events that Windows passes through the toolkit's own queue.
bool GoesThroughOwnQueue(const toolkit::Event& event) {
  switch (event.type) {
    case toolkit::EventType::kClose:
    case toolkit::EventType::kSized:
    case toolkit::EventType::kProcess: return true;
    case toolkit::EventType::kGadget:
      return event.kind == toolkit::GadgetEventKind::kSelectionChanged ||
             event.kind == toolkit::GadgetEventKind::kOwnFocusGained ||
             event.kind == toolkit::GadgetEventKind::kOwnFocusLost;
    default: return false;
  }
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
  toolkit::Event close;
  close.type = toolkit::EventType::kClose;
  PostEvent(close);
  return TRUE;  // the window stays; the program decides
}

void PostSized() {
  toolkit::Event sized;
  sized.type = toolkit::EventType::kSized;
  PostEvent(sized);
}

// The client area is the layout the gadgets stand in. Its allocation, not
// the window's configure event, gives its size: on Wayland GTK draws the
// title bar and the shadow inside the window itself, so the window is larger
// than its client area by those.
void OnClientAllocated(GtkWidget*, GdkRectangle* allocation, gpointer) {
  ToolkitState& state = State();
  state.pendingHeight = 0;
  // The decorations are known once the window is laid out: the bounds then
  // allow for them.
  const GdkRectangle decorations = DrawnDecorations();
  if (decorations.width != state.boundedDecorations.width || decorations.height != state.boundedDecorations.height) {
    ApplySizeBounds(state.boundsWhole);
  }
  if (allocation->width == state.configuredWidth && allocation->height == state.configuredHeight) return;
  state.configuredWidth = allocation->width;
  state.configuredHeight = allocation->height;
  if (!state.boundsWhole) ApplySizeBounds(true);  // the first resize
  if (!state.minimised) PostSized();
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer) {
  ToolkitState& state = State();
  bool wasMinimised = state.minimised;
  state.minimised = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  state.maximised = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  if (wasMinimised && !state.minimised) PostSized();  // the restore after minimising
  return FALSE;
}

// Shift+F10 and the Menu key ask for the menu of the gadget with the focus;
// the program decides which menu that is (the name field's own edit menu
// gives way to it).
bool IsContextMenuKey(const GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Menu) return true;
  return event->keyval == GDK_KEY_F10 && (event->state & GDK_SHIFT_MASK) != 0;
}

gboolean OnKeyPress(GtkWidget* window, GdkEventKey* event, gpointer) {
  ToolkitState& state = State();
  constexpr guint kModifiers = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;
  if ((event->state & kModifiers) != 0) return FALSE;
  if (IsContextMenuKey(event)) {
    toolkit::Event menuKey;
    menuKey.type = toolkit::EventType::kContextMenuKey;
    menuKey.gadget = GadgetOfWidget(gtk_window_get_focus(GTK_WINDOW(window)));
    PostEvent(menuKey);
    return TRUE;
  }
  guint key = event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter ? GDK_KEY_Return : event->keyval;
  if (key == GDK_KEY_Tab || key == GDK_KEY_ISO_Left_Tab) {
    bool backwards = key == GDK_KEY_ISO_Left_Tab || (event->state & GDK_SHIFT_MASK) != 0;
    return MoveFocusInTabOrder(!backwards) ? TRUE : FALSE;
  }
  if (key == GDK_KEY_Return && FocusTakesReturn()) return FALSE;
  auto shortcut = state.shortcuts.find(key);
  if (shortcut == state.shortcuts.end()) return FALSE;
  toolkit::Event menu;
  menu.type = toolkit::EventType::kMenu;
  menu.id = shortcut->second;
  PostEvent(menu);
  return TRUE;
}

// Whether an installed copy's icon is in the data folders' hicolor theme,
// where an installation puts it. Asked of the files themselves: loading the
// icon theme to ask it would cost a copy that was never installed about
// 2 MB of memory for nothing.
bool ProgramIconInstalled() {
  std::vector<std::string> folders{g_get_user_data_dir()};
  for (const gchar* const* system = g_get_system_data_dirs(); *system != nullptr; ++system)
    folders.emplace_back(*system);
  for (const std::string& folder : folders) {
    for (const char* icon : {"/icons/hicolor/scalable/apps/quillbox.svg", "/icons/hicolor/48x48/apps/quillbox.png"}) {
      if (g_file_test((folder + icon).c_str(), G_FILE_TEST_IS_REGULAR)) return true;
    }
  }
  return false;
}

// The program's icon comes from the icon theme, whose loading would delay
// the window; it is set once the window is up. A copy that was not installed
// shows the icon it carries, decoded as the PNG it is (no guessing of its
// type through the MIME database).
gboolean SetProgramIcon(gpointer window) {
  if (ProgramIconInstalled()) {
    gtk_window_set_icon_name(GTK_WINDOW(window), "quillbox");
    return G_SOURCE_REMOVE;
  }
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) return G_SOURCE_REMOVE;
  const bool decoded = gdk_pixbuf_loader_write(loader, kProgramIconPng, sizeof kProgramIconPng, nullptr);
  if (gdk_pixbuf_loader_close(loader, nullptr) && decoded) {
    GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader);
    if (icon != nullptr) gtk_window_set_icon(GTK_WINDOW(window), icon);
  }
  g_object_unref(loader);
  return G_SOURCE_REMOVE;
}

// The desktop's own choice of animations holds again once the first frame
// is painted: that frame shows every gadget in its final state, and a theme's
// transition would only run from the states the window was made with.
void OnFirstPaint(GdkFrameClock* clock, gpointer window) {
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(OnFirstPaint), window);
  // A pack already under way holds them until its end.
  if (!State().animationsHeld) {
    gtk_settings_reset_property(gtk_widget_get_settings(GTK_WIDGET(window)), "gtk-enable-animations");
  }
}

// Shown for the first time: without a window manager nobody else gives the
// window the keyboard, and "shown" means "activated".
gboolean OnMap(GtkWidget* widget, GdkEvent*, gpointer) {
  ToolkitState& state = State();
  if (state.mappedOnce) return FALSE;
  state.mappedOnce = true;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
  if (clock != nullptr) {
    g_signal_connect(clock, "after-paint", G_CALLBACK(OnFirstPaint), widget);
  } else if (!state.animationsHeld) {
    gtk_settings_reset_property(gtk_widget_get_settings(widget), "gtk-enable-animations");
  }
  g_idle_add(MakeGadgetsBelowTheFold, nullptr);
  g_idle_add(SetProgramIcon, widget);
  GiveKeyboardToMainWindow();
  return FALSE;
}

// Every GDK event passes here first: the right button released over a gadget
// is reported whichever widget takes it.
void OnAnyEvent(GdkEvent* event, gpointer) {
  ToolkitState& state = State();
  if (event->type == GDK_KEY_PRESS || event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE) {
    if (state.lastInput != nullptr) gdk_event_free(state.lastInput);
    state.lastInput = gdk_event_copy(event);
  }
  if (event->type == GDK_BUTTON_RELEASE && event->button.button == GDK_BUTTON_SECONDARY && state.window != nullptr) {
    GtkWidget* widget = gtk_get_event_widget(event);
    if (widget != nullptr && gtk_widget_get_toplevel(widget) == state.window) {
      toolkit::Event up;
      int gadget = GadgetOfWidget(widget);
      up.type = gadget != 0 ? toolkit::EventType::kRightButtonUp : toolkit::EventType::kOther;
      up.gadget = gadget;
      PostEvent(up);
    }
  }
  gtk_main_do_event(event);
}

void PostProcessEvent() {
  toolkit::Event news;
  news.type = toolkit::EventType::kProcess;
  news.id = State().watchedProcess;
  PostEvent(news);
}

gboolean OnProcessDescriptor(gint, GIOCondition condition, gpointer) {
  PostProcessEvent();
  // A pipe at its end would be reported again and again: the clock and the
  // process's own end cover the rest.
  return (condition & (G_IO_HUP | G_IO_ERR | G_IO_NVAL)) != 0 ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

gboolean OnProcessTick(gpointer) {
  PostProcessEvent();
  return G_SOURCE_CONTINUE;
}

// While the packer runs, the theme's transitions rest: the gadgets that rest
// with it grey out at once, where the theme would fade each over a fifth of
// a second, repainting the window some twelve times and taking the packer's
// processor time for it. The progress itself is never animated.
void HoldAnimations() {
  ToolkitState& state = State();
  if (state.animationsBack != 0) g_source_remove(state.animationsBack);
  state.animationsBack = 0;
  if (state.animationsHeld) return;
  state.animationsHeld = true;
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
}

// The desktop's own choice holds again once no process is watched: not in
// between two runs of one job, whose watch goes from one to the next.
gboolean GiveBackAnimations(gpointer) {
  ToolkitState& state = State();
  state.animationsBack = 0;
  if (state.watchedProcess == 0 && state.animationsHeld) {
    state.animationsHeld = false;
    gtk_settings_reset_property(gtk_settings_get_default(), "gtk-enable-animations");
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

void GiveKeyboardToMainWindow() {
  ToolkitState& state = State();
  if (state.window == nullptr || !gtk_widget_get_mapped(state.window)) return;
  GdkScreen* screen = gtk_widget_get_screen(state.window);
  if (!GDK_IS_X11_SCREEN(screen) ||
      gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
    gtk_window_present(GTK_WINDOW(state.window));
    return;
  }
  GdkDisplay* display = gtk_widget_get_display(state.window);
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gtk_widget_get_window(state.window)), RevertToParent,
                 CurrentTime);
  gdk_x11_display_error_trap_pop_ignored(display);
}

void PostEvent(const toolkit::Event& event) {
  ToolkitState& state = State();
  if (GoesThroughOwnQueue(event)) {
    state.queue.PostOwn(event);
  } else {
    state.queue.Post(event);
  }
}

void PostGadgetEvent(int gadget, toolkit::GadgetEventKind kind) {
  toolkit::Event event;
  event.type = toolkit::EventType::kGadget;
  event.gadget = gadget;
  event.kind = kind;
  PostEvent(event);
}

void ConnectWindowEvents(GtkWidget* window) {
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), nullptr);
  g_signal_connect(State().layout, "size-allocate", G_CALLBACK(OnClientAllocated), nullptr);
  g_signal_connect(window, "window-state-event", G_CALLBACK(OnWindowState), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(OnMap), nullptr);
  gdk_event_handler_set(OnAnyEvent, nullptr, nullptr);
}

}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

void AddShortcut(Key key, int id) {
  guint value = GDK_KEY_Escape;
  if (key == Key::kReturn) value = GDK_KEY_Return;
  if (key == Key::kF4) value = GDK_KEY_F4;
  gtk::State().shortcuts[value] = id;
}

void WatchProcess(int process) {
  gtk::ToolkitState& state = gtk::State();
  StopWatchingProcess(state.watchedProcess);
  state.watchedProcess = process;
  for (std::intptr_t fd : sys::ProcessWaitables(process)) {
    state.watchSources.push_back(g_unix_fd_add(static_cast<gint>(fd),
                                               static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                               gtk::OnProcessDescriptor, nullptr));
  }
  state.watchSources.push_back(g_timeout_add(kProcessTickMilliseconds, gtk::OnProcessTick, nullptr));
  gtk::HoldAnimations();
}

void StopWatchingProcess(int process) {
  gtk::ToolkitState& state = gtk::State();
  if (process == 0 || process != state.watchedProcess) return;
  for (guint source : state.watchSources) {
    // A descriptor's source may have removed itself already.
    GSource* found = g_main_context_find_source_by_id(nullptr, source);
    if (found != nullptr) g_source_destroy(found);
  }
  state.watchSources.clear();
  // News still waiting names a process the program no longer follows.
  state.watchedProcess = 0;
  if (state.animationsHeld && state.animationsBack == 0)
    state.animationsBack = g_idle_add(gtk::GiveBackAnimations, nullptr);
}

Event WaitEvent() {
  gtk::ToolkitState& state = gtk::State();
  if (!state.initialised) return Event{};
  while (state.queue.Empty()) {
    if (state.window == nullptr) return Event{};
    gtk_main_iteration();
  }
  return state.queue.Take();
}

}  // namespace quillbox::toolkit
