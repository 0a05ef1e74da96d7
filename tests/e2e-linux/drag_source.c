/* A real XDND drag source for the end-to-end tests: a small window at the
   top-left corner of the screen offering the given paths as text/uri-list.
   The test presses the mouse button on it, moves the pointer onto the target
   and lets go; this program then ends, printing how the drop went.
   Usage: drag_source PATH... */
#include <gtk/gtk.h>
#include <string.h>
#include <stdio.h>

static gchar** uris;

static void on_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info, guint time,
                        gpointer user) {
  (void)widget;
  (void)context;
  (void)info;
  (void)time;
  (void)user;
  gtk_selection_data_set_uris(data, uris);
}

static gboolean on_failed(GtkWidget* widget, GdkDragContext* context, GtkDragResult result, gpointer user) {
  (void)widget;
  (void)context;
  (void)user;
  printf("drag failed %d\n", (int)result);
  fflush(stdout);
  return FALSE;
}

static void on_end(GtkWidget* widget, GdkDragContext* context, gpointer user) {
  (void)widget;
  (void)context;
  (void)user;
  printf("drag ended\n");
  fflush(stdout);
  gtk_main_quit();
}

static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer user) {
  (void)widget;
  (void)event;
  (void)user;
  printf("ready\n");
  fflush(stdout);
  return FALSE;
}

static gboolean give_up(gpointer user) {
  (void)user;
  printf("no drag\n");
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  gtk_init(NULL, NULL);
  uris = g_new0(gchar*, (gsize)argc);
  for (int i = 1; i < argc; ++i) {
    /* A web address is offered as it is. */
    if (strstr(argv[i], "://") != NULL) {
      uris[i - 1] = g_strdup(argv[i]);
      continue;
    }
    gchar* absolute = g_canonicalize_filename(argv[i], NULL);
    uris[i - 1] = g_filename_to_uri(absolute, NULL, NULL);
    g_free(absolute);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 100, 100);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  static GtkTargetEntry target = {(gchar*)"text/uri-list", 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_data_get), NULL);
  g_signal_connect(box, "drag-failed", G_CALLBACK(on_failed), NULL);
  g_signal_connect(box, "drag-end", G_CALLBACK(on_end), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), NULL);
  g_timeout_add_seconds(30, give_up, NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
