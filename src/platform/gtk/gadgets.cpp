// Gadgets on GTK: every kind of the toolkit as a GTK widget at fixed pixels
// of the main window or of a panel, addressed by its number. A change the
// program makes itself runs with the gadget's own handlers blocked, so it
// raises no event.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gtk/state.h"

namespace quillbox::toolkit::gtk {
namespace {

using toolkit::GadgetKind;

// The number itself travels as the pointer value, so a handler's data needs no allocation. Number
// 0 becomes a null pointer, the same as no number at all.
gpointer NumberData(int number) { return GINT_TO_POINTER(number); }
int NumberOf(gpointer data) { return GPOINTER_TO_INT(data); }

// --- what the user does to a gadget -------------------------------------------

void OnClicked(GtkButton* button, gpointer data) {
  // Checking one option button clears the one checked before, which GTK
  // reports as a click of that one too; only the button now checked counts.
  if (GTK_IS_RADIO_BUTTON(button) && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) return;
  PostGadgetEvent(NumberOf(data), toolkit::GadgetEventKind::kClicked);
}

void OnTextChanged(GtkEditable*, gpointer data) {
  PostGadgetEvent(NumberOf(data), toolkit::GadgetEventKind::kTextChanged);
}

void OnSelectionChanged(GtkComboBox*, gpointer data) {
  PostGadgetEvent(NumberOf(data), toolkit::GadgetEventKind::kSelectionChanged);
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  PostGadgetEvent(NumberOf(data), toolkit::GadgetEventKind::kOwnFocusGained);
  return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
  PostGadgetEvent(NumberOf(data), toolkit::GadgetEventKind::kOwnFocusLost);
  return FALSE;
}

// The clickable text: a double-click arrives as a click and a double-click,
// as the press, release, press, double-press, release of GDK give it.
gboolean OnTextPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  if (event->type == GDK_2BUTTON_PRESS) {
    PostGadgetEvent(NumberOf(data), toolkit::GadgetEventKind::kDoubleClicked);
    State().releaseAfterDoubleClick = true;
  }
  return TRUE;
}

gboolean OnTextRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  ToolkitState& state = State();
  if (state.releaseAfterDoubleClick) {
    state.releaseAfterDoubleClick = false;
  } else {
    PostGadgetEvent(NumberOf(data), toolkit::GadgetEventKind::kClicked);
  }
  return TRUE;
}

void SetHandCursorNow(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  // The GdkWindow exists once the widget is realised; before that there is nothing to set, and
  // OnRealiseWithHand does it later.
  if (window == nullptr) return;
  GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer");
  gdk_window_set_cursor(window, cursor);
  // The window holds its own reference to the cursor, so this one is dropped. A null cursor, from
  // a theme without that name, leaves the window with its parent's cursor.
  if (cursor != nullptr) g_object_unref(cursor);
}

void OnRealiseWithHand(GtkWidget* widget, gpointer) { SetHandCursorNow(widget); }

// --- the program's own changes --------------------------------------------------

// Blocks this gadget's handlers, and those of its option-button group, for
// as long as it lives.
class ProgramChange {
 public:
  // Checking one option button clears another, and both emit "clicked", so the whole group is
  // blocked, the hidden member included. Focus and mouse-button handlers are not blocked.
  explicit ProgramChange(const Gadget& gadget) {
    if (GTK_IS_RADIO_BUTTON(gadget.widget)) {
      for (GSList* member = gtk_radio_button_get_group(GTK_RADIO_BUTTON(gadget.widget)); member != nullptr;
           member = member->next) {
        Block(GTK_WIDGET(member->data));
      }
    } else {
      Block(gadget.widget);
    }
  }
  // Unblocks exactly what Block recorded. GLib counts blocks per handler, so nested guards on one
  // gadget balance, but the widgets have to outlive the guard.
  ~ProgramChange() {
    for (auto& [widget, number] : blocked_) {
      g_signal_handlers_unblock_by_func(widget, reinterpret_cast<gpointer>(OnClicked), NumberData(number));
      g_signal_handlers_unblock_by_func(widget, reinterpret_cast<gpointer>(OnTextChanged), NumberData(number));
      g_signal_handlers_unblock_by_func(widget, reinterpret_cast<gpointer>(OnSelectionChanged), NumberData(number));
    }
  }
  // A copy would unblock the same handlers a second time.
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;

 private:
  void Block(GtkWidget* widget) {
    // GLib finds a handler by function and data together, so the number must equal the one given
    // at connection. A function that was not connected to this widget simply matches nothing,
    // which lets one list serve all kinds.
    int number = NumberOf(g_object_get_data(G_OBJECT(widget), "quillbox-gadget"));
    g_signal_handlers_block_by_func(widget, reinterpret_cast<gpointer>(OnClicked), NumberData(number));
    g_signal_handlers_block_by_func(widget, reinterpret_cast<gpointer>(OnTextChanged), NumberData(number));
    g_signal_handlers_block_by_func(widget, reinterpret_cast<gpointer>(OnSelectionChanged), NumberData(number));
    blocked_.emplace_back(widget, number);
  }
  std::vector<std::pair<GtkWidget*, int>> blocked_;
};

bool TakesMnemonics(GadgetKind kind) {
  return kind == GadgetKind::kButton || kind == GadgetKind::kCheckBox || kind == GadgetKind::kOptionButton;
}

void ShowText(Gadget& gadget) {
  if (gadget.label == nullptr) return;
  const bool symbol = gadget.font == toolkit::FontRole::kSymbol;
  if (!symbol && (TakesMnemonics(gadget.kind) || gadget.labelFor != 0)) {
    gtk_label_set_text_with_mnemonic(GTK_LABEL(gadget.label), MnemonicText(gadget.text).c_str());
    return;
  }
  // Static texts show an ampersand as it stands (a path may hold one).
  std::string shown = symbol ? DisplayText(gadget.text, gadget.font) : Utf8FromText(gadget.text);
  gtk_label_set_text(GTK_LABEL(gadget.label), shown.c_str());
}

// Space and Return press the toggle through GTK's own "clicked"; the mouse
// through the press and release above, which tell a double-click apart.
void OnKeyboardPress(GtkButton*, gpointer data) { PostGadgetEvent(NumberOf(data), GadgetEventKind::kClicked); }

AtkObject* AccessibleOf(GtkWidget* widget) { return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr; }

// A drop-down list takes the focus on a button of its own, which is what a
// screen reader announces; it gets the list's name and label.
void FindOwnButton(GtkWidget* child, gpointer found) {
  if (*static_cast<GtkWidget**>(found) != nullptr) return;
  if (GTK_IS_TOGGLE_BUTTON(child)) {
    *static_cast<GtkWidget**>(found) = child;
  } else if (GTK_IS_CONTAINER(child)) {
    gtk_container_forall(GTK_CONTAINER(child), FindOwnButton, found);
  }
}

GtkWidget* FocusedPart(const Gadget& gadget) {
  if (gadget.kind != GadgetKind::kDropDownList) return nullptr;
  GtkWidget* button = nullptr;
  gtk_container_forall(GTK_CONTAINER(gadget.widget), FindOwnButton, &button);
  return button;
}

void Relate(AtkObject* label, AtkObject* labelled) {
  if (label == nullptr || labelled == nullptr) return;
  atk_object_add_relationship(label, ATK_RELATION_LABEL_FOR, labelled);
  atk_object_add_relationship(labelled, ATK_RELATION_LABELLED_BY, label);
}

// The list's own button is made anew as the list takes its look from the
// theme; once shown, the button there gets the list's name and label.
// Until the window is shown the names wait for it (TellScreenReaders).
void NameFocusedPart(GtkWidget* widget, gpointer) {
  if (!State().readersTold) return;
  Gadget* gadget = FindGadget(GadgetOfWidget(widget));
  if (gadget == nullptr) return;
  AtkObject* part = AccessibleOf(FocusedPart(*gadget));
  if (part == nullptr) return;
  if (!gadget->accessibleName.empty()) atk_object_set_name(part, gadget->accessibleName.c_str());
  Gadget* label = FindGadget(gadget->labelledBy);
  if (label != nullptr) Relate(AccessibleOf(label->widget), part);
}

// A label is made without its ellipsis, which would have GTK lay its text
// out twice more at every measure (as narrow as it can be, and at its
// width): a text that fits shows the same without. The ellipsis is put on
// where a text does not fit its gadget (EllipsizeWhereCut).
// What a screen reader is told of a label and the gadget it names.
void RelateLabel(int label, int number) {
  if (ForScreenReadersLater([=] { RelateLabel(label, number); })) return;
  Gadget* labelGadget = FindGadget(label);
  Gadget* gadget = FindGadget(number);
  if (labelGadget == nullptr || gadget == nullptr) return;
  Relate(AccessibleOf(labelGadget->widget), AccessibleOf(gadget->widget));
  NameFocusedPart(gadget->widget, nullptr);
}

GtkWidget* NewLabel(float xalign) {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(label), xalign);
  gtk_label_set_yalign(GTK_LABEL(label), 0.5f);
  gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
  gtk_widget_show(label);
  return label;
}

// The hidden member of each panel's option-button group: checked while none
// of the visible ones is, as a group of Windows option buttons starts.
GtkWidget* GroupOf(int parent) {
  ToolkitState& state = State();
  for (int number : state.tabOrder) {
    Gadget& other = state.gadgets[number];
    if (other.kind == GadgetKind::kOptionButton && other.parent == parent) {
      return other.widget;
    }
  }
  GtkWidget* none = gtk_radio_button_new(nullptr);
  g_object_ref_sink(none);
  g_object_set_data(G_OBJECT(none), "quillbox-gadget", NumberData(0));
  return none;
}

GtkWidget* NewWidget(Gadget& gadget) {
  switch (gadget.kind) {
    case GadgetKind::kButton: {
      GtkWidget* button = gtk_button_new();
      gadget.label = NewLabel(0.5f);
      gtk_container_add(GTK_CONTAINER(button), gadget.label);
      gtk_label_set_mnemonic_widget(GTK_LABEL(gadget.label), button);
      g_signal_connect(button, "clicked", G_CALLBACK(OnClicked), NumberData(gadget.number));
      return button;
    }
    case GadgetKind::kCheckBox:
    case GadgetKind::kOptionButton: {
      GtkWidget* button = nullptr;
      if (gadget.kind == GadgetKind::kCheckBox) {
        button = gtk_check_button_new();
      } else {
        button = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(GroupOf(gadget.parent)));
      }
      gadget.label = NewLabel(0.0f);
      gtk_container_add(GTK_CONTAINER(button), gadget.label);
      gtk_label_set_mnemonic_widget(GTK_LABEL(gadget.label), button);
      g_signal_connect(button, "clicked", G_CALLBACK(OnClicked), NumberData(gadget.number));
      return button;
    }
    case GadgetKind::kDropDownList: {
      GtkWidget* combo = gtk_combo_box_text_new();
      // Long items are cut with an ellipsis rather than widening the field.
      GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
      for (GList* cell = cells; cell != nullptr; cell = cell->next) {
        g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
      }
      g_list_free(cells);
      g_signal_connect(combo, "changed", G_CALLBACK(OnSelectionChanged), NumberData(gadget.number));
      g_signal_connect_after(combo, "map", G_CALLBACK(NameFocusedPart), nullptr);
      return combo;
    }
    case GadgetKind::kText:
    case GadgetKind::kCentredText:
      gadget.label = NewLabel(gadget.kind == GadgetKind::kText ? 0.0f : 0.5f);
      return gadget.label;
    case GadgetKind::kClickableText: {
      // A flat button: it looks like its text, takes the focus from the
      // keyboard (not from a click, so typing goes on where it was) and is
      // a push button to a screen reader.
      GtkWidget* button = gtk_button_new();
      gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
      gtk_widget_set_focus_on_click(button, FALSE);
      gtk_style_context_add_class(gtk_widget_get_style_context(button), "qb-toggle");
      gadget.label = NewLabel(0.5f);
      gtk_container_add(GTK_CONTAINER(button), gadget.label);
      g_signal_connect(button, "button-press-event", G_CALLBACK(OnTextPress), NumberData(gadget.number));
      g_signal_connect(button, "button-release-event", G_CALLBACK(OnTextRelease), NumberData(gadget.number));
      g_signal_connect(button, "clicked", G_CALLBACK(OnKeyboardPress), NumberData(gadget.number));
      return button;
    }
    case GadgetKind::kStringField: {
      GtkWidget* entry = gtk_entry_new();
      gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);  // its width is the layout's, not the text's
      // Dropped files go to the window, not into the text.
      gtk_drag_dest_unset(entry);
      g_signal_connect(entry, "changed", G_CALLBACK(OnTextChanged), NumberData(gadget.number));
      g_signal_connect(entry, "focus-in-event", G_CALLBACK(OnFocusIn), NumberData(gadget.number));
      g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnFocusOut), NumberData(gadget.number));
      return entry;
    }
    case GadgetKind::kProgressBar: {
      GtkWidget* bar = gtk_progress_bar_new();
      gtk_progress_bar_set_pulse_step(GTK_PROGRESS_BAR(bar), 0.1);
      // The theme's bar is wider and taller than the layout's: the layout's size holds.
      GtkCssProvider* css = gtk_css_provider_new();
      gtk_css_provider_load_from_data(
          css, "progressbar, progressbar trough, progressbar progress { min-width: 0; min-height: 0; }", -1, nullptr);
      gtk_style_context_add_provider(gtk_widget_get_style_context(bar), GTK_STYLE_PROVIDER(css),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
      g_object_unref(css);
      return bar;
    }
    case GadgetKind::kPanel: {
      GtkWidget* frame = gtk_frame_new(nullptr);
      gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
      gtk_style_context_add_class(gtk_widget_get_style_context(frame), "qb-panel");
      // A layout, not a GtkFixed: children reaching past the edge are cut
      // there, and the panel keeps its size.
      gadget.container = gtk_layout_new(nullptr, nullptr);
      g_signal_connect_after(gadget.container, "size-allocate", G_CALLBACK(PutTextsOnTheirLines), nullptr);
      gtk_container_add(GTK_CONTAINER(frame), gadget.container);
      gtk_widget_show(gadget.container);
      return frame;
    }
  }
  return nullptr;
}

GtkWidget* ContainerFor(int parent) {
  if (parent == 0) return State().layout;
  Gadget* panel = FindGadget(parent);
  return panel != nullptr ? panel->container : nullptr;
}

// A row's line of text: a text beside a control that shows a line of text
// stands on that control's line. The layout's pixels were made for Windows,
// which draws a static text from the top of its box; GTK centres a label in
// its box. So a text's line is put at the vertical centre of the nearest
// such control to its right in the same row, which in one font size puts
// both on one baseline; the box itself stays where the layout puts it.
bool ShowsLineOfText(const Gadget& gadget) {
  switch (gadget.kind) {
    case GadgetKind::kOptionButton:
    case GadgetKind::kCheckBox:
    case GadgetKind::kStringField:
    case GadgetKind::kDropDownList: return true;
    case GadgetKind::kButton: return gadget.font != FontRole::kSymbol;
    default: return false;
  }
}

bool InOneRow(const Gadget& text, const Gadget& control) {
  return text.parent == control.parent && text.number != control.number && control.x >= text.x &&
         control.y < text.y + text.height && text.y < control.y + control.height;
}

const Gadget* LineOfRow(const Gadget& text) {
  const Gadget* nearest = nullptr;
  for (const auto& [number, control] : State().gadgets) {
    if (ShowsLineOfText(control) && InOneRow(text, control) && (nearest == nullptr || control.x < nearest->x)) {
      nearest = &control;
    }
  }
  return nearest;
}

// Where a line of text stands in its container: its baseline, from the
// layout the widget draws (an entry's or a label's).
int BaselineOf(GtkWidget* widget) {
  int x = 0, y = 0;
  PangoLayout* layout = nullptr;
  if (GTK_IS_ENTRY(widget)) {
    gtk_entry_get_layout_offsets(GTK_ENTRY(widget), &x, &y);
    layout = gtk_entry_get_layout(GTK_ENTRY(widget));
    GtkAllocation box;
    gtk_widget_get_allocation(widget, &box);
    y += box.y;  // the entry's offsets are its own
  } else {
    gtk_label_get_layout_offsets(GTK_LABEL(widget), &x, &y);  // as its allocation
    layout = gtk_label_get_layout(GTK_LABEL(widget));
  }
  return y + pango_layout_get_baseline(layout) / PANGO_SCALE;
}

// Once a container has laid out its gadgets: a gadget laid out wider than
// its box is so because its text is, which from then on ends in an
// ellipsis, as every long text does. The label then lets the gadget have
// its own width again; GTK lays the window out anew before it paints it.
void EllipsizeWhereCut(GtkWidget* container) {
  for (auto& [number, gadget] : State().gadgets) {
    if (gadget.label == nullptr || gtk_widget_get_parent(gadget.widget) != container ||
        gtk_label_get_ellipsize(GTK_LABEL(gadget.label)) != PANGO_ELLIPSIZE_NONE) {
      continue;
    }
    GtkAllocation box;
    gtk_widget_get_allocation(gadget.widget, &box);
    if (box.width > std::max(gadget.width, 0)) gtk_label_set_ellipsize(GTK_LABEL(gadget.label), PANGO_ELLIPSIZE_END);
  }
}

// Once a container has laid out its gadgets: each text's line is put on its
// row's line, within the text's box.
void LineUpTexts(GtkWidget* container) {
  for (auto& [number, text] : State().gadgets) {
    if ((text.kind != GadgetKind::kText && text.kind != GadgetKind::kCentredText) ||
        gtk_widget_get_parent(text.label) != container) {
      continue;
    }
    const Gadget* control = LineOfRow(text);
    if (control == nullptr) continue;
    GtkAllocation box;
    gtk_widget_get_allocation(text.label, &box);
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(text.label));
    int lineWidth = 0, line = 0;
    pango_layout_get_pixel_size(layout, &lineWidth, &line);
    if (box.height <= line) continue;
    int fromTop = 0;
    if (control->label != nullptr || GTK_IS_ENTRY(control->widget)) {
      const int wanted = BaselineOf(control->label != nullptr ? control->label : control->widget);
      fromTop = wanted - box.y - pango_layout_get_baseline(layout) / PANGO_SCALE;
    } else {
      // A list draws its line in the middle of its field.
      GtkAllocation beside;
      gtk_widget_get_allocation(control->widget, &beside);
      fromTop = beside.y + (beside.height - line) / 2 - box.y;
    }
    const double place = std::clamp(static_cast<double>(fromTop) / (box.height - line), 0.0, 1.0);
    const auto yalign = static_cast<float>(place);
    if (std::abs(gtk_label_get_yalign(GTK_LABEL(text.label)) - yalign) > 0.001f) {
      gtk_label_set_yalign(GTK_LABEL(text.label), yalign);
    }
  }
}

void Place(Gadget& gadget, bool first) {
  GtkWidget* container = ContainerFor(gadget.parent);
  // Negative sizes become 0 because GTK reads -1 as "no size asked for" and would fall back to the
  // widget's own size.
  gtk_widget_set_size_request(gadget.widget, std::max(gadget.width, 0), std::max(gadget.height, 0));
  if (first) {
    // A widget is put into its layout once; after that it can only be moved there, so MoveGadget
    // passes false.
    gtk_layout_put(GTK_LAYOUT(container), gadget.widget, gadget.x, gadget.y);
  } else {
    gtk_layout_move(GTK_LAYOUT(container), gadget.widget, gadget.x, gadget.y);
  }
}

// Takes away the classes of roles 0 to 2 before adding the new one, so that one font class
// remains. A further FontRole needs a higher bound here. Callers run ShowText afterwards, since
// the role decides how the text is converted.
void SetFontClass(Gadget& gadget, toolkit::FontRole role) {
  GtkStyleContext* context = gtk_widget_get_style_context(gadget.widget);
  for (int other = 0; other < 3; ++other) {
    gtk_style_context_remove_class(context, FontClass(static_cast<toolkit::FontRole>(other)));
  }
  gtk_style_context_add_class(context, FontClass(role));
  gadget.font = role;
}

// This gadget's own rules: the string field's inner margin and a text colour.
void ApplyOwnStyle(Gadget& gadget) {
  // Loading CSS replaces what the provider held before, so margin and colour are written out
  // together each time. If only the changed one were loaded, the other would be lost. A negative
  // margin or an empty colour leaves its rule out, which returns that property to the theme.
  std::string css;
  if (gadget.innerLeftMargin >= 0) css += "entry { padding-left: " + std::to_string(gadget.innerLeftMargin) + "px; }\n";
  if (!gadget.colour.empty()) css += "entry, label { color: " + gadget.colour + "; }\n";

  if (gadget.ownStyle == nullptr) {
    gadget.ownStyle = gtk_css_provider_new();
    // A provider added to a style context does not reach child widgets, so the inner label gets it
    // as well. The provider is added once; later calls reload its content.
    for (GtkWidget* widget : {gadget.widget, gadget.label}) {
      if (widget == nullptr) continue;
      gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(gadget.ownStyle),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
  }
  gtk_css_provider_load_from_data(gadget.ownStyle, css.c_str(), -1, nullptr);
}

bool TakesFocus(const Gadget& gadget) {
  switch (gadget.kind) {
    case GadgetKind::kClickableText:
    case GadgetKind::kButton:
    case GadgetKind::kDropDownList:
    case GadgetKind::kCheckBox:
    case GadgetKind::kStringField:
    case GadgetKind::kOptionButton:
      return gtk_widget_is_sensitive(gadget.widget) && gtk_widget_is_visible(gadget.widget);
    default: return false;
  }
}

}  // namespace

bool FocusTakesReturn() {
  ToolkitState& state = State();
  if (state.window == nullptr) return false;
  Gadget* focused = FindGadget(GadgetOfWidget(gtk_window_get_focus(GTK_WINDOW(state.window))));
  return focused != nullptr && focused->kind == GadgetKind::kClickableText;
}
void PutTextsOnTheirLines(GtkWidget* container, GdkRectangle*, gpointer) {
  EllipsizeWhereCut(container);
  LineUpTexts(container);
}

bool ForScreenReadersLater(std::function<void()> call) {
  ToolkitState& state = State();
  if (state.readersTold) return false;
  state.readerCalls.push_back(std::move(call));
  return true;
}

void TellScreenReaders() {
  ToolkitState& state = State();
  if (state.readersTold) return;
  state.readersTold = true;
  const std::vector<std::function<void()>> calls = std::move(state.readerCalls);
  state.readerCalls.clear();
  for (const std::function<void()>& call : calls) call();
}

gboolean MakeGadgetsBelowTheFold(gpointer) {
  MakeLaterGadgets();
  return G_SOURCE_REMOVE;
}

Gadget* FindGadget(int number) {
  ToolkitState& state = State();
  if (state.laterNumbers.count(number) != 0) MakeLaterGadgets();
  auto found = state.gadgets.find(number);
  return found != state.gadgets.end() ? &found->second : nullptr;
}

bool Postpone(int number, std::function<void()> call) {
  ToolkitState& state = State();
  if (state.laterNumbers.count(number) == 0) return false;
  state.laterCalls.push_back(std::move(call));
  return true;
}

// Climbs from the widget to the nearest numbered ancestor: a button's inner label gives the
// button, bare space in a panel gives the panel. Since a stored 0 reads as null, 0 is no usable
// gadget number; it stands for none, as with the hidden option button.
int GadgetOfWidget(GtkWidget* widget) {
  for (; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
    gpointer number = g_object_get_data(G_OBJECT(widget), "quillbox-gadget");
    if (number != nullptr) return NumberOf(number);
  }
  return 0;
}

bool MoveFocusInTabOrder(bool forwards) {
  ToolkitState& state = State();
  MakeLaterGadgets();
  if (state.window == nullptr || state.tabOrder.empty()) return false;
  int current = GadgetOfWidget(gtk_window_get_focus(GTK_WINDOW(state.window)));
  auto order = state.tabOrder;
  if (!forwards) std::reverse(order.begin(), order.end());
  auto at = std::find(order.begin(), order.end(), current);
  std::size_t start = at == order.end() ? order.size() - 1 : static_cast<std::size_t>(at - order.begin());
  for (std::size_t step = 1; step <= order.size(); ++step) {
    const int number = order[(start + step) % order.size()];
    Gadget& candidate = state.gadgets[number];
    if (!TakesFocus(candidate)) continue;
    gtk_widget_grab_focus(candidate.widget);
    // A widget that refuses the focus (a drop-down list with nothing to
    // choose) is passed over, as Windows passes over a control that does.
    if (GadgetOfWidget(gtk_window_get_focus(GTK_WINDOW(state.window))) == number) return true;
  }
  return false;
}

}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

using gtk::FindGadget;
using gtk::Gadget;
using gtk::State;

namespace gtk {
namespace {

void MakeGadget(const GadgetSpec& def, FontRole font) {
  gtk::ToolkitState& state = State();
  if (def.parent != 0) {
    Gadget* panel = FindGadget(def.parent);
    if (panel == nullptr || panel->container == nullptr) return;
  }
  Gadget gadget;
  gadget.number = def.number;
  gadget.kind = def.kind;
  gadget.parent = def.parent;
  gadget.x = def.x;
  gadget.y = def.y;
  gadget.width = def.width;
  gadget.height = def.height;
  gadget.text = def.text;
  gadget.widget = gtk::NewWidget(gadget);
  if (gadget.widget == nullptr) return;
  g_object_set_data(G_OBJECT(gadget.widget), "quillbox-gadget", GINT_TO_POINTER(def.number));
  gtk::SetFontClass(gadget, font);
  {
    gtk::ProgramChange quiet(gadget);
    if (gadget.kind == GadgetKind::kStringField) {
      gtk_entry_set_text(GTK_ENTRY(gadget.widget), Utf8FromText(def.text).c_str());
    }
    gtk::ShowText(gadget);
  }
  gtk::Place(gadget, true);
  gtk_widget_show(gadget.widget);
  state.tabOrder.push_back(def.number);
  state.gadgets[def.number] = gadget;
}

}  // namespace

void MakeLaterGadgets() {
  ToolkitState& state = State();
  if (state.laterNumbers.empty()) return;
  // Taken out first: what the calls look up is made by then.
  const std::vector<ToolkitState::LaterGadget> gadgets = std::move(state.laterGadgets);
  const std::vector<std::function<void()>> calls = std::move(state.laterCalls);
  state.laterGadgets.clear();
  state.laterCalls.clear();
  state.laterNumbers.clear();
  state.laterHidden.clear();
  for (const ToolkitState::LaterGadget& later : gadgets) MakeGadget(later.def, later.font);
  for (const std::function<void()>& call : calls) call();
}

}  // namespace gtk

// Made at once while nothing is noted and the gadget shows in the window as it
// opens; after one gadget is noted all that follow are, so that they are made
// in Tab order.
void CreateGadget(const GadgetSpec& def) {
  gtk::ToolkitState& state = State();
  if (state.window == nullptr || state.gadgets.count(def.number) != 0 || state.laterNumbers.count(def.number) != 0) {
    return;
  }
  const bool belowTheFold = def.parent == 0 && def.y >= state.configuredHeight;
  if (!state.mappedOnce && (!state.laterGadgets.empty() || belowTheFold)) {
    state.laterGadgets.push_back({def, state.defaultFont});
    state.laterNumbers.insert(def.number);
    return;
  }
  // After the map, the noted ones come first, as they were created first.
  gtk::MakeLaterGadgets();
  gtk::MakeGadget(def, state.defaultFont);
}

void SetGadgetFont(int number, FontRole role) {
  if (gtk::Postpone(number, [=] { SetGadgetFont(number, role); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  gtk::SetFontClass(*gadget, role);
  gtk::ShowText(*gadget);
}

void SetTooltip(int number, const Text& tip) {
  if (gtk::Postpone(number, [=] { SetTooltip(number, tip); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget != nullptr) gtk_widget_set_tooltip_text(gadget->widget, Utf8FromText(tip).c_str());
}

void SetProgress(int number, int percent) {
  if (gtk::Postpone(number, [=] { SetProgress(number, percent); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr || gadget->kind != GadgetKind::kProgressBar) return;
  if (percent == kMovingProgress) {
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(gadget->widget));
  } else {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(gadget->widget), std::clamp(percent, 0, 100) / 100.0);
  }
}

void SetAccessibleDescription(int number, const Text& description) {
  if (gtk::Postpone(number, [=] { SetAccessibleDescription(number, description); })) return;
  if (gtk::ForScreenReadersLater([=] { SetAccessibleDescription(number, description); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(gadget->widget);
  if (accessible != nullptr) atk_object_set_description(accessible, Utf8FromText(description).c_str());
}

void SetGadgetText(int number, const Text& text) {
  if (gtk::Postpone(number, [=] { SetGadgetText(number, text); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  gtk::ProgramChange quiet(*gadget);
  gadget->text = text;
  if (gadget->kind == GadgetKind::kStringField) {
    gtk_entry_set_text(GTK_ENTRY(gadget->widget), Utf8FromText(text).c_str());
  }
  gtk::ShowText(*gadget);
}

// String fields and drop-down lists are asked for their present content. Other kinds return the
// text the program set, with its ampersands unconverted.
Text GadgetText(int number) {
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return Text();
  if (gadget->kind == GadgetKind::kStringField) {
    return TextFromUtf8(gtk_entry_get_text(GTK_ENTRY(gadget->widget)));
  }
  if (gadget->kind == GadgetKind::kDropDownList) {
    gchar* item = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(gadget->widget));
    Text text = item != nullptr ? TextFromUtf8(item) : Text();
    // The active item's text is a copy that the caller frees, unlike the entry's text above, which
    // belongs to the entry. With nothing selected it is null, and g_free accepts that.
    g_free(item);
    return text;
  }
  return gadget->text;
}

void SetCheck(int number, bool checked) {
  if (gtk::Postpone(number, [=] { SetCheck(number, checked); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr || !GTK_IS_TOGGLE_BUTTON(gadget->widget)) return;
  gtk::ProgramChange quiet(*gadget);
  if (checked || !GTK_IS_RADIO_BUTTON(gadget->widget)) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(gadget->widget), checked);
    return;
  }
  // An option button is cleared by checking the group's hidden member.
  if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(gadget->widget))) return;
  for (GSList* member = gtk_radio_button_get_group(GTK_RADIO_BUTTON(gadget->widget)); member != nullptr;
       member = member->next) {
    if (gtk::GadgetOfWidget(GTK_WIDGET(member->data)) == 0) {
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(member->data), TRUE);
    }
  }
}

bool IsChecked(int number) {
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr || !GTK_IS_TOGGLE_BUTTON(gadget->widget)) return false;
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(gadget->widget));
}

void EnableGadget(int number, bool enabled) {
  if (gtk::Postpone(number, [=] { EnableGadget(number, enabled); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget != nullptr) gtk_widget_set_sensitive(gadget->widget, enabled);
}

bool IsGadgetEnabled(int number) {
  Gadget* gadget = FindGadget(number);
  // Tells the gadget's own setting, even when its panel is disabled; TakesFocus asks for the
  // effective state instead.
  return gadget != nullptr && gtk_widget_get_sensitive(gadget->widget);
}

void FocusGadget(int number) {
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  // A string field keeps its caret: GTK's own focus move would select its whole text.
  if (gadget->kind == GadgetKind::kStringField) {
    gtk_entry_grab_focus_without_selecting(GTK_ENTRY(gadget->widget));
  } else {
    gtk_widget_grab_focus(gadget->widget);
  }
}

void SetCaret(int number, int position) {
  if (gtk::Postpone(number, [=] { SetCaret(number, position); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr || gadget->kind != GadgetKind::kStringField) return;
  // GTK counts characters, the program UTF-16 units.
  const Text text = GadgetText(number);
  const std::string before = Utf8FromText(text.substr(0, std::min<std::size_t>(std::max(position, 0), text.size())));
  const auto characters = static_cast<gint>(g_utf8_strlen(before.c_str(), static_cast<gssize>(before.size())));
  gtk_editable_select_region(GTK_EDITABLE(gadget->widget), characters, characters);
}

void MoveGadget(int number, int x, int y, int width, int height) {
  if (gtk::Postpone(number, [=] { MoveGadget(number, x, y, width, height); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  if (x != kUnchanged) gadget->x = x;
  if (y != kUnchanged) gadget->y = y;
  if (width != kUnchanged) gadget->width = width;
  if (height != kUnchanged) gadget->height = height;
  gtk::Place(*gadget, false);
}

void SetInnerLeftMargin(int number, int pixels) {
  if (gtk::Postpone(number, [=] { SetInnerLeftMargin(number, pixels); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  gadget->innerLeftMargin = pixels;
  gtk::ApplyOwnStyle(*gadget);
}

void SetHandCursor(int number) {
  if (gtk::Postpone(number, [=] { SetHandCursor(number); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  if (gtk_widget_get_realized(gadget->widget)) gtk::SetHandCursorNow(gadget->widget);
  g_signal_connect(gadget->widget, "realize", G_CALLBACK(gtk::OnRealiseWithHand), nullptr);
}

void SetTextColour(int number, TextColour colour) {
  if (gtk::Postpone(number, [=] { SetTextColour(number, colour); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  // The theme's text, dimmed-text and error colours, so that a dark theme
  // stays readable.
  switch (colour) {
    case TextColour::kNormal: gadget->colour.clear(); break;
    case TextColour::kDimmed: gadget->colour = "alpha(currentColor, 0.6)"; break;
    case TextColour::kError: gadget->colour = "@error_color"; break;
  }
  gtk::ApplyOwnStyle(*gadget);
}

void ShowGadget(int number, bool shown) {
  gtk::ToolkitState& state = gtk::State();
  if (gtk::Postpone(number, [=] { ShowGadget(number, shown); })) {
    if (shown) {
      state.laterHidden.erase(number);
    } else {
      state.laterHidden.insert(number);
    }
    return;
  }
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  gadget->shown = shown;
  gtk_widget_set_visible(gadget->widget, shown);
  // A screen reader counts a hidden widget that can take the focus among
  // those that can; the gadget and those inside it cannot while hidden.
  for (auto& [childNumber, child] : state.gadgets) {
    if (childNumber != number && child.parent != number) continue;
    if (!gtk::TakesMnemonics(child.kind) && child.kind != GadgetKind::kClickableText &&
        child.kind != GadgetKind::kStringField && child.kind != GadgetKind::kDropDownList) {
      continue;  // it never takes the focus
    }
    // A drop-down list takes the focus on its own button.
    GtkWidget* focusable = child.kind == GadgetKind::kDropDownList ? gtk::FocusedPart(child) : child.widget;
    if (focusable != nullptr) gtk_widget_set_can_focus(focusable, shown);
  }
}

bool IsGadgetShown(int number) {
  // A noted gadget answers without being made.
  const gtk::ToolkitState& state = gtk::State();
  if (state.laterNumbers.count(number) != 0) return state.laterHidden.count(number) == 0;
  Gadget* gadget = FindGadget(number);
  return gadget != nullptr && gadget->shown;
}

int FocusedGadget() {
  gtk::ToolkitState& state = gtk::State();
  if (state.window == nullptr) return 0;
  return gtk::GadgetOfWidget(gtk_window_get_focus(GTK_WINDOW(state.window)));
}

void SetAccessibleName(int number, const Text& name) {
  if (gtk::Postpone(number, [=] { SetAccessibleName(number, name); })) return;
  if (gtk::ForScreenReadersLater([=] { SetAccessibleName(number, name); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  gadget->accessibleName = Utf8FromText(name);
  AtkObject* accessible = gtk::AccessibleOf(gadget->widget);
  if (accessible != nullptr) atk_object_set_name(accessible, gadget->accessibleName.c_str());
  gtk::NameFocusedPart(gadget->widget, nullptr);
}

void SetLabelFor(int label, int number) {
  // Noted until both are made.
  if (gtk::Postpone(number, [=] { SetLabelFor(label, number); })) return;
  if (gtk::Postpone(label, [=] { SetLabelFor(label, number); })) return;
  Gadget* labelGadget = FindGadget(label);
  Gadget* gadget = FindGadget(number);
  if (labelGadget == nullptr || gadget == nullptr) return;
  labelGadget->labelFor = number;
  if (!GTK_IS_BUTTON(labelGadget->widget) && labelGadget->label != nullptr) {
    gtk_label_set_mnemonic_widget(GTK_LABEL(labelGadget->label), gadget->widget);
    gtk::ShowText(*labelGadget);
  }
  gadget->labelledBy = label;
  gtk::RelateLabel(label, number);
}

void MarkAsStatus(int number) {
  if (gtk::Postpone(number, [=] { MarkAsStatus(number); })) return;
  if (gtk::ForScreenReadersLater([=] { MarkAsStatus(number); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr) return;
  AtkObject* accessible = gtk::AccessibleOf(gadget->widget);
  if (accessible != nullptr) atk_object_set_role(accessible, ATK_ROLE_STATUSBAR);
}

void ClearList(int number) {
  if (gtk::Postpone(number, [=] { ClearList(number); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr || gadget->kind != GadgetKind::kDropDownList) return;
  gtk::ProgramChange quiet(*gadget);
  gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(gadget->widget));
}

void AppendListItem(int number, const Text& text) {
  if (gtk::Postpone(number, [=] { AppendListItem(number, text); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr || gadget->kind != GadgetKind::kDropDownList) return;
  gtk::ProgramChange quiet(*gadget);
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(gadget->widget), Utf8FromText(text).c_str());
}

void SelectListItem(int number, int index) {
  if (gtk::Postpone(number, [=] { SelectListItem(number, index); })) return;
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr || gadget->kind != GadgetKind::kDropDownList) return;
  gtk::ProgramChange quiet(*gadget);
  gtk_combo_box_set_active(GTK_COMBO_BOX(gadget->widget), index);
}

// The result is -1 both when nothing is selected and when the number is not a drop-down list.
int SelectedListItem(int number) {
  Gadget* gadget = FindGadget(number);
  if (gadget == nullptr || gadget->kind != GadgetKind::kDropDownList) return -1;
  return gtk_combo_box_get_active(GTK_COMBO_BOX(gadget->widget));
}

}  // namespace quillbox::toolkit
