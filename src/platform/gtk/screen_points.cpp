// Screen coordinates of the main window's gadgets and of the mouse cursor.
#include "platform/gtk/state.h"

namespace quillbox::toolkit::gtk {
namespace {

// The screen position of a point of `widget`; false while it is not on screen.
bool WidgetToScreen(GtkWidget* widget, int x, int y, toolkit::Point& screen) {
  ToolkitState& state = State();
  // The origin is read from the window's GdkWindow below, which exists only once the window is
  // realized.
  if (state.window == nullptr || !gtk_widget_get_realized(state.window)) return false;
  int inWindowX = 0, inWindowY = 0;
  // Fails too when the widget is not realized or shares no top-level with the main window.
  if (!gtk_widget_translate_coordinates(widget, state.window, x, y, &inWindowX, &inWindowY)) return false;
  int originX = 0, originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(state.window), &originX, &originY);
  screen = toolkit::Point{originX + inWindowX, originY + inWindowY};
  return true;
}

}  // namespace
}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

// Gadget 0 means the client area itself. Failure gives a default Point, so callers cannot tell it
// from a real position of that value.
Point ClientToScreen(int gadget, Point client) {
  gtk::ToolkitState& state = gtk::State();
  GtkWidget* widget = state.layout;
  if (gadget != 0) {
    // The lookup may first make every gadget still only noted, so this query can build widgets.
    gtk::Gadget* found = gtk::FindGadget(gadget);
    if (found == nullptr) return Point{};
    widget = found->widget;
  }
  Point screen{};
  if (widget == nullptr || !gtk::WidgetToScreen(widget, client.x, client.y, screen)) return Point{};
  return screen;
}

Rect GadgetScreenRect(int gadget) {
  gtk::Gadget* found = gtk::FindGadget(gadget);
  Point topLeft{};
  if (found == nullptr || !gtk::WidgetToScreen(found->widget, 0, 0, topLeft)) return Rect{};
  GtkAllocation allocation;
  // Only the size is used: the allocation's own x and y are not screen coordinates. A gadget at
  // 100,50 sized 80 by 20 gives 100, 50, 180, 70.
  gtk_widget_get_allocation(found->widget, &allocation);
  return Rect{topLeft.x, topLeft.y, topLeft.x + allocation.width, topLeft.y + allocation.height};
}

// Asks the display directly, so it needs no main window.
Point CursorPosition() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return Point{};
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return Point{};
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return Point{x, y};
}

}  // namespace quillbox::toolkit
