// What the GTK toolkit holds between calls: the main window, its gadgets,
// fonts, menus, shortcuts and the queue of events waiting for the program.
// Private to platform/gtk.
#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/event_queue.h"
#include "platform/toolkit.h"

namespace quillbox::toolkit::gtk {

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
  std::string colour;          // CSS colour, empty for the theme's
  bool shown = true;           // as the program asked
  int labelFor = 0;            // the gadget this label names, 0 for none
  int labelledBy = 0;          // the gadget that names this one, 0 for none
  std::string accessibleName;  // as the program gave it, empty for none
};

struct Menu {
  GtkWidget* menu = nullptr;  // made the first time it is shown (menus.cpp)
  std::vector<std::pair<int, Text>> items;
};

struct FontChoice {
  bool created = false;
  int pixels = 11;
  bool bold = false;
};

// The widgets that measure texts (text_widths.cpp): one of each kind that
// draws something around its text (a drop-down list among them), and a
// label, in a window never shown.
struct MeasuringWidgets {
  GtkWidget* window = nullptr;  // null until the first measure
  struct Widget {
    GtkWidget* widget = nullptr;
    GtkWidget* label = nullptr;  // the widget itself for a text; none for a list
  };
  Widget widgets[5];
};

struct ToolkitState {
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
  guint handOverWatch = 0;  // the main loop's watch of the hand-over service; 0 for none
  int dialogsShown = 0;     // message boxes and requesters up, each in a loop of its own
  int configuredWidth = 0;  // the client size of the last configure
  int configuredHeight = 0;
  int minWidth = 0;  // the client-size bounds
  int minHeight = 0;
  int maxHeight = 0;
  bool boundsWhole = true;                      // false while an opening width below the minimum is let be
  GdkRectangle boundedDecorations{0, 0, 0, 0};  // the drawn decorations the bounds allow for
  bool frameAsked = false;                      // the window manager was asked for the frame of a new window
  GdkRectangle expectedFrame{0, 0, 0, 0};       // its answer: left and top, then the sizes it adds
  int pendingHeight = 0;                        // a height asked for and not yet configured; 0 for none
  bool minimised = false;
  bool maximised = false;
  bool mappedOnce = false;
  // Until the window's first map, the gadgets of its own area that lie below
  // its opening height (the folded settings panel), the ones inside them and
  // all that follow are only noted, and so is what the program does to a
  // noted gadget: they are made in an idle step after the map (or when the
  // program asks about one), in creation order, with these calls played
  // back in order, so that the first frame does not wait for what it cannot
  // show.
  struct LaterGadget {
    toolkit::GadgetSpec def;
    toolkit::FontRole font;
  };
  std::vector<LaterGadget> laterGadgets;
  std::set<int> laterNumbers;
  std::vector<std::function<void()>> laterCalls;
  std::set<int> laterHidden;  // noted gadgets the program has hidden
  // What a screen reader is told of the gadgets (names, descriptions, roles,
  // the labels naming them) until the window is first shown: given once the
  // window system has been asked to map it, before the window can take any
  // input. Each accessible object made costs the start-up time; a reader
  // asks for them only once the window is shown.
  std::vector<std::function<void()>> readerCalls;
  bool readersTold = false;
  // The user's last key or button, which a popup menu is shown for: GTK
  // places and grabs for it by the event that asked for it.
  GdkEvent* lastInput = nullptr;
  bool releaseAfterDoubleClick = false;  // the clickable text's release that ends a double-click
  int watchedProcess = 0;                // 0: none
  std::vector<guint> watchSources;       // its descriptors and its clock in the main loop
  // The theme's transitions rest while a process is watched; an idle call
  // gives them back once none is.
  bool animationsHeld = false;
  guint animationsBack = 0;
  // The launcher entry's progress as last sent, and the session bus it goes
  // over: looked for at the first progress, never at start-up.
  toolkit::TaskbarProgress launcherState = toolkit::TaskbarProgress::kNone;
  int launcherPercent = 0;
  bool launcherBusTried = false;
  GDBusConnection* launcherBus = nullptr;
  MeasuringWidgets measuring;
  std::string styleLoaded;  // the style sheet as last parsed
  std::string sansFamily;   // the CSS families of the fonts, once looked for
  std::string symbolFamily;
};

ToolkitState& State();
// A gadget that is only noted is made first, with every other noted one.
Gadget* FindGadget(int number);
// Notes `call` for a noted gadget, to be played back once it is made; false
// for a gadget made (or unknown), which the caller changes at once.
bool Postpone(int number, std::function<void()> call);
// Makes the noted gadgets and plays back what was done to them.
void MakeLaterGadgets();
// Notes `call`, which tells a screen reader about a gadget, until the
// window is first shown; false from then on, when the caller goes on.
bool ForScreenReadersLater(std::function<void()> call);
// Once the window is shown: what was noted for screen readers, in order.
void TellScreenReaders();
// The number of the gadget that holds `widget` (itself or a descendant); 0 for none.
int GadgetOfWidget(GtkWidget* widget);

// Queues an event for the program. Close, size, the list's change of
// selection and the own focus kinds are not queued again while an equal one
// is the last waiting.
void PostEvent(const toolkit::Event& event);
void PostGadgetEvent(int gadget, toolkit::GadgetEventKind kind);

// The text a gadget shows: the arrows for the symbol font's three letters,
// and "&&" as "&" with Windows' mnemonic marks dropped elsewhere.
std::string DisplayText(const Text& text, toolkit::FontRole font);
// A text with a Windows mnemonic ("&x") as a GTK mnemonic label takes it ("_x").
std::string MnemonicText(const Text& text);

// The CSS class of a font role, and the window-wide style sheet rebuilt from the fonts.
const char* FontClass(toolkit::FontRole role);
void RebuildStyle();

// Tab and Shift+Tab: the gadgets that take the focus, in creation order,
// wrapping around. False when none takes it.
bool MoveFocusInTabOrder(bool forwards);
// Whether Return goes to the focused gadget rather than to the window's shortcut.
bool FocusTakesReturn();

void ConnectWindowEvents(GtkWidget* window);
// Makes the noted gadgets; the idle step after the first map.
gboolean MakeGadgetsBelowTheFold(gpointer);
// The keyboard back to the shown main window, after a dialog of its own:
// without a window manager nobody else gives it.
void GiveKeyboardToMainWindow();
void ConnectDrops(GtkWidget* window);

// Once a container (the client area or a panel) has laid out its gadgets,
// each text beside a control that shows a line of text is put on that line,
// within its own box: connected after the container's size-allocate.
void PutTextsOnTheirLines(GtkWidget* container, GdkRectangle* allocation, gpointer);

// The client-size bounds as the window system holds them: whole, or with
// the minimum width lowered to the window's present width.
void ApplySizeBounds(bool whole);
// What the window is larger than its client area by where GTK draws its own
// title bar and shadow (Wayland); zero where the window manager draws the
// frame around the window (X11), and before the window is laid out.
GdkRectangle DrawnDecorations();

// The frame the window manager will put around a new top-level window, asked
// before one is shown: x and y the left and top edges, width and height what
// the frame adds. Zeros without a window manager or without an answer.
GdkRectangle AskFrameExtents();

// The X server's side of the main window: decorations without the maximize box.
void RemoveMaximizeBox(GtkWidget* window);

// Lets the widgets that measure texts go.
void ReleaseMeasuring();

// Sends what is still queued for the launcher entry and lets the bus go.
void ReleaseLauncherEntry();

}  // namespace quillbox::toolkit::gtk
