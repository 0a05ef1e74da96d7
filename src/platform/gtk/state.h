// What the GTK toolkit holds between calls: the main window, its gadgets,
// fonts, menus, shortcuts and the queue of events waiting for the program.
// Private to platform/gtk.
#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/event_queue.h"
#include "platform/toolkit.h"

namespace quillbox::gtk {

struct Gadget {
  int number = 0;
  toolkit::GadgetKind kind = toolkit::GadgetKind::kText;
  int parent = 0;
  GtkWidget* widget = nullptr;     // the widget placed in its parent
  GtkWidget* label = nullptr;      // the label showing the text, where there is one
  GtkWidget* container = nullptr;  // a panel's inner layout
  int x = 0, y = 0, width = 0, height = 0;
  Text text;  // as the program set it
  toolkit::FontRole font = toolkit::FontRole::kNormal;
  GtkCssProvider* ownStyle = nullptr;  // margin and colour of this gadget alone
  int innerLeftMargin = -1;
  std::string colour;  // CSS colour, empty for the theme's
};

struct Menu {
  GtkWidget* menu = nullptr;
  std::vector<std::pair<int, Text>> items;
};

struct FontChoice {
  bool created = false;
  int pixels = 11;
  bool bold = false;
};

struct State {
  bool initialised = false;
  GtkWidget* window = nullptr;
  GtkWidget* layout = nullptr;  // the client area: gadgets at fixed pixels
  GtkCssProvider* style = nullptr;
  std::map<int, Gadget> gadgets;
  std::vector<int> tabOrder;  // gadget numbers in creation order
  FontChoice fonts[3];
  toolkit::FontRole defaultFont = toolkit::FontRole::kNormal;
  std::map<int, Menu> menus;
  int nextMenu = 1;
  std::map<guint, int> shortcuts;  // key value -> command id
  toolkit::EventQueue queue;
  int configuredWidth = 0;   // the client size of the last configure
  int configuredHeight = 0;
  int minHeight = 0;         // the client-size bounds
  int maxHeight = 0;
  int pendingHeight = 0;     // a height asked for and not yet configured; 0 for none
  bool minimised = false;
  bool maximised = false;
  bool mappedOnce = false;
  // Gadgets of the window's own area that lie below its opening height (the
  // folded settings panel): shown in an idle step after the first map, so
  // that the first frame does not wait for what it cannot show.
  std::vector<GtkWidget*> belowTheFold;
  bool releaseAfterDoubleClick = false;  // the clickable text's release that ends a double-click
};

State& Toolkit();
Gadget* FindGadget(int number);
// The number of the gadget that holds `widget` (itself or a descendant); 0 for none.
int GadgetOfWidget(GtkWidget* widget);

// Queues an event for the program. Close, size, the list's change of
// selection and the own focus kinds are not queued again while an equal one
// is the last waiting.
void PostEvent(const toolkit::Event& event);
void PostGadgetEvent(int gadget, int kind);

// The text a gadget shows: the arrows for the symbol font's three letters,
// and "&&" as "&" with Windows' mnemonic marks dropped elsewhere.
std::string DisplayText(const Text& text, toolkit::FontRole font);

// The CSS class of a font role, and the window-wide style sheet rebuilt from the fonts.
const char* FontClass(toolkit::FontRole role);
void RebuildStyle();

// Tab and Shift+Tab: the gadgets that take the focus, in creation order,
// wrapping around. False when none takes it.
bool MoveFocusInTabOrder(bool forwards);

void ConnectWindowEvents(GtkWidget* window);
// Shows the gadgets held back below the fold; the idle step after the first map.
gboolean ShowGadgetsBelowTheFold(gpointer);
void ConnectDrops(GtkWidget* window);

// The X server's side of the main window: decorations without the maximize box.
void RemoveMaximizeBox(GtkWidget* window);

}  // namespace quillbox::gtk
