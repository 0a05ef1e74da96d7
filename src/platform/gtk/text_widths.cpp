// The width a gadget's text needs, as GTK itself would lay it out: a widget
// of the gadget's kind, in the font of its role and styled by the same rules
// as the window's gadgets, asked for its natural width. The widgets live in a
// window of their own that is never shown, made at the first question (a
// window in English never asks).
#include <cmath>

#include "platform/gtk/state.h"

namespace quillbox::toolkit::gtk {
namespace {

// What each kind draws around its text: a button its frame and padding, a
// check box or option button its mark and the gap after it, a drop-down
// list its frame and arrow; a text nothing.
enum MeasuredKind { kMeasuredButton, kMeasuredCheck, kMeasuredOption, kMeasuredList, kMeasuredText, kMeasuredKinds };

MeasuredKind MeasuredKindOf(GadgetKind kind) {
  switch (kind) {
    case GadgetKind::kButton:
    case GadgetKind::kClickableText: return kMeasuredButton;
    case GadgetKind::kCheckBox: return kMeasuredCheck;
    case GadgetKind::kOptionButton: return kMeasuredOption;
    case GadgetKind::kDropDownList: return kMeasuredList;
    default: return kMeasuredText;
  }
}

GtkWidget* NewMeasuringLabel() {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
  gtk_widget_show(label);
  return label;
}

GtkWidget* NewMeasuringWidget(MeasuredKind kind, GtkWidget** label) {
  if (kind == kMeasuredList) {
    // Its one item is the text; the list has no label of its own.
    *label = nullptr;
    GtkWidget* list = gtk_combo_box_text_new();
    gtk_widget_show(list);
    return list;
  }
  *label = NewMeasuringLabel();
  GtkWidget* widget = nullptr;
  switch (kind) {
    case kMeasuredButton: widget = gtk_button_new(); break;
    case kMeasuredCheck: widget = gtk_check_button_new(); break;
    case kMeasuredOption: widget = gtk_radio_button_new(nullptr); break;
    default: return *label;
  }
  gtk_container_add(GTK_CONTAINER(widget), *label);
  gtk_widget_show(widget);
  return widget;
}

MeasuringWidgets& Measuring() {
  ToolkitState& state = State();
  if (state.measuring.window == nullptr) {
    // Of the main window's class, so that the layout's rules hold for it.
    state.measuring.window = gtk_offscreen_window_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(state.measuring.window), "quillbox");
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(state.measuring.window), box);
    gtk_widget_show(box);
    for (int kind = 0; kind < kMeasuredKinds; ++kind) {
      MeasuringWidgets::Widget& made = state.measuring.widgets[kind];
      made.widget = NewMeasuringWidget(static_cast<MeasuredKind>(kind), &made.label);
      gtk_box_pack_start(GTK_BOX(box), made.widget, FALSE, FALSE, 0);
    }
    // The fonts' rules, which the main window would otherwise parse only once it opens.
    RebuildStyle();
  }
  return state.measuring;
}

void SetFontOf(GtkWidget* widget, FontRole role) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  for (int other = 0; other < 3; ++other) {
    gtk_style_context_remove_class(context, FontClass(static_cast<FontRole>(other)));
  }
  gtk_style_context_add_class(context, FontClass(role));
}

}  // namespace

void ReleaseMeasuring() {
  ToolkitState& state = State();
  if (state.measuring.window != nullptr) gtk_widget_destroy(state.measuring.window);
  state.measuring = MeasuringWidgets();
}

}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

int TextWidthNeeded(GadgetKind kind, FontRole role, const Text& text) {
  if (text.empty() || !gtk::State().initialised) return 0;
  gtk::MeasuringWidgets::Widget& measured = gtk::Measuring().widgets[gtk::MeasuredKindOf(kind)];
  gtk::SetFontOf(measured.widget, role);
  if (measured.label == nullptr) {
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(measured.widget));
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(measured.widget), Utf8FromText(text).c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(measured.widget), 0);
  } else {
    // As the gadgets show it: the mnemonic's mark underlines a letter and takes no room.
    gtk_label_set_text_with_mnemonic(GTK_LABEL(measured.label), gtk::MnemonicText(text).c_str());
  }
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(measured.widget, &minimum, &natural);
  // In the table's pixels, rounded up; the small allowance keeps a width
  // that is whole at this scale from being rounded up past itself.
  return static_cast<int>(std::ceil(natural / DisplayScale() - 1e-6));
}

}  // namespace quillbox::toolkit
