// Popup menus on GTK: shown at a screen point; the chosen item comes back
// as a menu event, so showing returns at once.
#include "platform/gtk/state.h"
#include "text/translation.h"

namespace quillbox::toolkit::gtk {
namespace {

// Runs from GTK's main loop, after ShowPopupMenu has returned. The pointer is the item's number
// itself, packed by AppendMenuItem, so it must not be dereferenced or freed.
void OnItemActivated(GtkMenuItem*, gpointer id) {
  toolkit::Event chosen;
  chosen.type = toolkit::EventType::kMenu;
  chosen.id = GPOINTER_TO_INT(id);
  PostEvent(chosen);
}

void AddItem(GtkWidget* menu, int id, const Text& text) {
  // Shown as it stands: a file name with an ampersand shows it.
  GtkWidget* item = gtk_menu_item_new_with_label(Utf8FromText(text).c_str());
  g_signal_connect(item, "activate", G_CALLBACK(OnItemActivated), GINT_TO_POINTER(id));
  gtk_widget_show(item);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

// The GTK menu of a menu the program made: made the first time it is shown,
// as the window makes its menus before its first frame and most are never
// shown.
GtkWidget* MenuWidget(Menu& menu) {
  if (menu.menu != nullptr) return menu.menu;
  menu.menu = gtk_menu_new();
  g_object_ref_sink(menu.menu);
  gtk_style_context_add_class(gtk_widget_get_style_context(menu.menu), FontClass(toolkit::FontRole::kNormal));
  for (const auto& [id, text] : menu.items) AddItem(menu.menu, id, text);
  return menu.menu;
}

Menu* FindMenu(toolkit::MenuHandle handle) {
  auto found = State().menus.find(handle);
  return found != State().menus.end() ? &found->second : nullptr;
}

}  // namespace
}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

MenuHandle CreatePopupMenu() {
  gtk::ToolkitState& state = gtk::State();
  if (!state.initialised) return 0;
  int handle = state.nextMenu++;
  state.menus[handle] = gtk::Menu();
  return handle;
}

void AppendMenuItem(MenuHandle handle, int id, const Text& text) {
  gtk::Menu* menu = gtk::FindMenu(handle);
  if (menu == nullptr) return;
  if (menu->menu != nullptr) gtk::AddItem(menu->menu, id, text);
  menu->items.emplace_back(id, text);
}

void ShowPopupMenu(MenuHandle handle, Point screen) {
  gtk::ToolkitState& state = gtk::State();
  gtk::Menu* menu = gtk::FindMenu(handle);
  if (menu == nullptr) return;
  GtkWidget* shown = gtk::MenuWidget(*menu);
  GdkWindow* anchor = gdk_get_default_root_window();
  GdkRectangle at{screen.x, screen.y, 1, 1};
  if (state.window != nullptr && gtk_widget_get_realized(state.window)) {
    if (gtk_menu_get_attach_widget(GTK_MENU(shown)) == nullptr) {
      gtk_menu_attach_to_widget(GTK_MENU(shown), state.window, nullptr);
    }
    anchor = gtk_widget_get_window(state.window);
    int originX = 0, originY = 0;
    gdk_window_get_origin(anchor, &originX, &originY);
    at.x -= originX;
    at.y -= originY;
  }
  gtk_menu_popup_at_rect(GTK_MENU(shown), anchor, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, state.lastInput);
}

Text MenuItemText(MenuHandle handle, int id) {
  gtk::Menu* menu = gtk::FindMenu(handle);
  if (menu == nullptr) return Text();
  // If two items share a number, the first one added wins.
  for (const auto& [itemId, text] : menu->items) {
    if (itemId == id) return text;
  }
  return Text();
}

void DestroyPopupMenu(MenuHandle handle) {
  gtk::Menu* menu = gtk::FindMenu(handle);
  if (menu == nullptr) return;
  if (menu->menu != nullptr) {
    gtk_widget_destroy(menu->menu);
    g_object_unref(menu->menu);
  }
  gtk::State().menus.erase(handle);
}

// Linux users know the file manager by that name, not as Explorer.
FileManagerTexts FileManagerWords() { return FileManagerTexts{Tr("Open in file manager"), Tr("&Files")}; }

// Linux has no .exe to name: the programs by what they are.
LocateTexts LocateWords() { return LocateTexts{Tr("Locate the 7-Zip program"), Tr("Locate the archive viewer")}; }
bool IsAskingTheUser() {
  const gtk::ToolkitState& state = gtk::State();
  if (state.dialogsShown > 0) return true;
  for (const auto& [id, menu] : state.menus) {
    if (menu.menu != nullptr && gtk_widget_get_visible(menu.menu)) return true;
  }
  return false;
}

}  // namespace quillbox::toolkit
