// Files dropped on the main window or any of its gadgets (XDND, text/uri-list).
#include "platform/gtk/state.h"

namespace quillbox::toolkit::gtk {
namespace {

void OnDropReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer) {
  gchar** uris = gtk_selection_data_get_uris(data);
  toolkit::Event dropped;
  dropped.type = toolkit::EventType::kFilesDropped;
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
    // The path's bytes as they are: a name that is not UTF-8 stays intact.
    // An item that is no local file (a web address) keeps its place as an
    // empty path, so that a first such item is refused, not skipped.
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    dropped.files.push_back(path == nullptr ? Text() : TextFromUtf8(path));
    g_free(path);
  }
  g_strfreev(uris);
  if (!dropped.files.empty()) PostEvent(dropped);
}

}  // namespace

void ConnectDrops(GtkWidget* window) {
  static GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &uriList, 1,
                    static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  g_signal_connect(window, "drag-data-received", G_CALLBACK(OnDropReceived), nullptr);
}

}  // namespace quillbox::toolkit::gtk
