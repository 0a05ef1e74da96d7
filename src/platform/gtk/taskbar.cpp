// The progress on the window's launcher entry: the
// com.canonical.Unity.LauncherEntry signal, which Plasma's task manager and
// the docks of GNOME read. It goes over a session bus that is already
// running, found at the first progress; without one nothing is done.
#include "platform/gtk/state.h"

#include <string>

namespace quillbox::toolkit {

namespace {

// The desktop entry the program is installed under, which the docks match.
constexpr char kApplicationUri[] = "application://org.quillbox.quillbox.desktop";
constexpr char kEntryPath[] = "/org/quillbox/quillbox/LauncherEntry";

// A bus of the session that runs already: never one started for this.
bool SessionBusRuns() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && *runtime != '\0' &&
         g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
}

GDBusConnection* LauncherBus() {
  gtk::ToolkitState& state = gtk::State();
  if (!state.launcherBusTried) {
    state.launcherBusTried = true;
    if (SessionBusRuns()) state.launcherBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  }
  return state.launcherBus;
}

}  // namespace

void ShowTaskbarProgress(TaskbarProgress progress, int percent) {
  gtk::ToolkitState& state = gtk::State();
  if (progress == TaskbarProgress::kNone) percent = 0;
  if (progress == state.launcherState && percent == state.launcherPercent) return;
  state.launcherState = progress;
  state.launcherPercent = percent;
  GDBusConnection* bus = LauncherBus();
  if (bus == nullptr) return;
  // The entry has no moving bar: work without a measure shows none.
  const bool visible = progress == TaskbarProgress::kNormal || progress == TaskbarProgress::kPaused ||
                       progress == TaskbarProgress::kError;
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "progress-visible", g_variant_new_boolean(visible));
  if (visible) g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(percent / 100.0));
  g_variant_builder_add(&properties, "{sv}", "urgent", g_variant_new_boolean(progress == TaskbarProgress::kError));
  g_dbus_connection_emit_signal(bus, nullptr, kEntryPath, "com.canonical.Unity.LauncherEntry", "Update",
                                g_variant_new("(sa{sv})", kApplicationUri, &properties), nullptr);
}

}  // namespace quillbox::toolkit

namespace quillbox::toolkit::gtk {

void ReleaseLauncherEntry() {
  ToolkitState& state = State();
  if (state.launcherBus != nullptr) {
    g_dbus_connection_flush_sync(state.launcherBus, nullptr, nullptr);
    g_object_unref(state.launcherBus);
  }
  state.launcherBus = nullptr;
  state.launcherBusTried = false;
  state.launcherState = toolkit::TaskbarProgress::kNone;
  state.launcherPercent = 0;
}

}  // namespace quillbox::toolkit::gtk
