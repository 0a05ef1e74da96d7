// A small program on the GTK toolkit alone: it opens the main window with
// the program's whole gadget table and prints every event it gets, one line
// each, so the end-to-end tests can act on the window as a user and compare
// what the toolkit reported. It answers a few events as the program would:
// the clickable text folds the panel, a right click on the list shows a
// menu, Escape and the close box end it.
//
//   toolkit_driver window     the window, until Escape or close
//   toolkit_driver find TITLE prints the number of another window so titled, and raises it
//   toolkit_driver fit [LANGUAGE] [no-growth]
//                             the program's own window at the display's scale,
//                             in LANGUAGE's catalog ("de", "en@pseudo"; else the
//                             system's choice), its layout grown for the texts
//                             (not with no-growth, which shows what would be cut):
//                             prints "language NAME" (empty for English), then
//                             "fit ok" or each gadget whose text is cut; then
//                             "colours ok", "lines ok" (texts on their row's
//                             line) and "frames ok" (panels framed whole, the
//                             right-hand buttons inside them), or each fault
//   toolkit_driver message    a warning message; prints what it shows and closes it
//   toolkit_driver contract   the event contract every toolkit keeps: prints each
//                             fault, then "contract ok" when there was none
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/program.h"
#include "platform/gtk/state.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "text/translation.h"
#include "toolkit_contract/toolkit_contract.h"
#include "window/main_window.h"
#include "window/pack_options_row.h"
#include "window/packer_display.h"
#include "window/time_left.h"

using namespace quillbox;
using namespace quillbox::toolkit;

namespace {

// The program's own window, built by the core as the program builds it.
Program gProgram;

const GadgetRow* RowOf(int number) {
  for (const GadgetRow& row : MainWindowGadgets()) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

int Scaled(int pixels) { return ScalePixels(pixels, gProgram.window.LayoutScale); }

// The gadget's place inside the main window's client area, from the table.
Point ClientPlace(const GadgetRow& row) {
  Point place{Scaled(row.x), Scaled(row.y)};
  if (row.parent != 0) {
    const GadgetRow* panel = RowOf(row.parent);
    place.x += Scaled(panel->x) + 1;  // inside the panel's one-pixel edge
    place.y += Scaled(panel->y) + 1;
  }
  return place;
}

void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::printf("\n");
  std::fflush(stdout);
}

// Every gadget where the table puts it, as large as the table says; the
// rows of the folded panel are not shown and have no place.
void CheckGeometry() {
  Point origin = ClientToScreen(0, Point{0, 0});
  int wrong = 0;
  for (const GadgetRow& row : MainWindowGadgets()) {
    if (!IsGadgetShown(row.number) || (row.parent != 0 && !IsGadgetShown(row.parent))) continue;
    Rect rect = GadgetScreenRect(row.number);
    Point place = ClientPlace(row);
    int x = rect.left - origin.x, y = rect.top - origin.y;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (x != place.x || y != place.y || width != Scaled(row.width) || height != Scaled(row.height)) {
      Print("geometry %d at %d,%d size %dx%d, wanted %d,%d size %dx%d", row.number, x, y, width, height, place.x,
            place.y, Scaled(row.width), Scaled(row.height));
      ++wrong;
    }
  }
  if (wrong == 0) Print("geometry ok");
}

// What the settings panel's widgets show of what the start set on them
// before the window showed: they are made after its first map, with it.
void ReportPanel() {
  gtk::Gadget* option = gtk::FindGadget(quillbox::ExplorerOption);
  gtk::Gadget* command = gtk::FindGadget(quillbox::CommandText);
  if (option == nullptr || command == nullptr || command->label == nullptr) {
    Print("panel missing");
    return;
  }
  Print("panel option %d command %s", gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(option->widget)) ? 1 : 0,
        gtk_label_get_text(GTK_LABEL(command->label)));
}

void PrintEvent(const Event& event) {
  switch (event.type) {
    case EventType::kClose: Print("close"); break;
    case EventType::kSized: Print("sized %dx%d", ClientWidth(), ClientHeight()); break;
    case EventType::kGadget: Print("gadget %d kind %s", event.gadget, contract::KindName(event.kind)); break;
    case EventType::kRightButtonUp: Print("right %d", event.gadget); break;
    case EventType::kContextMenuKey: Print("menu key %d", event.gadget); break;
    case EventType::kMenu: Print("menu %d", event.id); break;
    case EventType::kFilesDropped:
      for (const Text& file : event.files) Print("dropped %s", Utf8FromText(file).c_str());
      break;
    case EventType::kScaleChanged: Print("scale %g", DisplayScale()); break;
    case EventType::kOther: Print("other"); break;
    case EventType::kProcess: Print("process %d", event.id); break;
    case EventType::kNone: Print("none"); break;
  }
}

int RunWindow() {
  gProgram.archive.packCountLabel = u"2 items to pack";
  if (!BuildMainWindow(gProgram.window, gProgram.settings, gProgram.archive.packCountLabel)) return 2;
  // Long texts of a usual run.
  SetGadgetText(quillbox::ActionButton, u"Open && add in ..Documents");
  SetGadgetText(quillbox::CommandText, u"7z a \"%zipfile%\" @%temp%/PackList.txt");
  const MenuHandle placeMenu = gProgram.window.PlaceMenu;

  // The changes a start makes: the list filled, boxes checked, the name set.
  ClearList(2);
  AppendListItem(2, u"/tmp/");
  AppendListItem(2, TextFromUtf8("/home/\xc3\xa9t\xc3\xa9/"));
  SelectListItem(2, 0);
  SetCheck(4, true);
  SetCheck(19, true);
  SetGadgetText(5, u"backup.zip");
  SetGadgetText(5, u".zip");
  SetTextColour(16, TextColour::kError);
  SetTextColour(16, TextColour::kNormal);

  ShowMainWindow();
  MakeTopmost();
  SetHandCursor(11);
  FocusGadget(5);
  SetCaret(5, 0);
  const FileManagerTexts words = FileManagerWords();
  Print("file manager: %s | %s", Utf8FromText(words.placeMenuItem).c_str(), Utf8FromText(words.viewerOption).c_str());
  Print("ready");
  for (;;) {
    Event event = WaitEvent();
    PrintEvent(event);
    if (event.type == EventType::kClose || (event.type == EventType::kMenu && event.id == 8)) break;
    if (event.type == EventType::kGadget && event.gadget == 11) {
      ToggleSettingsPanel(gProgram.window);
    } else if (event.type == EventType::kRightButtonUp && event.gadget == 2) {
      ShowPopupMenu(placeMenu, CursorPosition());
      Print("menu shown");
    } else if (event.type == EventType::kMenu && event.id == 9) {
      Print("remove %d", SelectedListItem(2));
    } else if (event.type == EventType::kMenu && event.id == 7) {
      CheckGeometry();
      ReportPanel();
      Point position = OuterPosition();
      Print("outer %d,%d client %dx%d", position.x, position.y, ClientWidth(), ClientHeight());
    }
  }
  ReleaseToolkit();
  Print("ended");
  return 0;
}

// Lets GTK map the window and give every widget its size.
void Settle() {
  for (int round = 0; round < 200; ++round) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    GtkWidget* window = gtk::State().window;
    if (window != nullptr && gtk_widget_get_mapped(window) && round >= 20) return;
    g_usleep(10000);
  }
}

GtkAllocation AllocationOf(GtkWidget* widget) {
  GtkAllocation box;
  gtk_widget_get_allocation(widget, &box);
  return box;
}

// Every text against the gadget that shows it: not cut at its end, not cut
// at the top or bottom, and a left-aligned text not running under a gadget
// to its right in the same row.
int CheckTextsFit() {
  int cut = 0;
  auto& gadgets = gtk::State().gadgets;
  for (auto& [number, gadget] : gadgets) {
    const GtkAllocation box = AllocationOf(gadget.widget);
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(gadget.widget, &minimum, &natural);
    if (minimum > box.height) {
      Print("gadget %d needs %d pixels of height and has %d", number, minimum, box.height);
      ++cut;
    }
    // A list is as wide as its widest item needs, its arrow and frame included.
    if (gadget.kind == GadgetKind::kDropDownList) {
      int narrowest = 0, whole = 0;
      gtk_widget_get_preferred_width(gadget.widget, &narrowest, &whole);
      if (whole > box.width) {
        Print("gadget %d: its widest item needs %d pixels and has %d", number, whole, box.width);
        ++cut;
      }
    }
    if (gadget.label == nullptr) continue;
    // The text's own extent in the label's font, whatever size the label was given.
    const GtkAllocation label = AllocationOf(gadget.label);
    PangoLayout* layout = gtk_widget_create_pango_layout(gadget.label, gtk_label_get_text(GTK_LABEL(gadget.label)));
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    g_object_unref(layout);
    if (textWidth > label.width || textHeight > label.height) {
      Print("gadget %d: its text is %dx%d pixels and has %dx%d", number, textWidth, textHeight, label.width,
            label.height);
      ++cut;
      // What the user sees of a text cut at its gadget's width: its end is an ellipsis.
      if (textWidth > label.width && !pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(gadget.label)))) {
        Print("gadget %d: its cut text shows no ellipsis", number);
      }
    }
    if (gadget.kind != GadgetKind::kText) continue;
    for (auto& [otherNumber, other] : gadgets) {
      if (otherNumber == number || other.parent != gadget.parent) continue;
      const GtkAllocation next = AllocationOf(other.widget);
      const bool sameRow = next.y < label.y + label.height && label.y < next.y + next.height;
      if (sameRow && next.x > label.x && label.x + textWidth > next.x) {
        Print("gadget %d: its text runs under gadget %d (%d past its left edge)", number, otherNumber,
              label.x + textWidth - next.x);
        ++cut;
      }
    }
  }
  return cut;
}

// WCAG's relative luminance and contrast ratio; a colour with some
// transparency is taken as drawn over the background.
double Luminance(const GdkRGBA& colour) {
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.red) + 0.7152 * channel(colour.green) + 0.0722 * channel(colour.blue);
}

GdkRGBA Over(const GdkRGBA& colour, const GdkRGBA& background) {
  auto mix = [&](double c, double b) { return colour.alpha * c + (1 - colour.alpha) * b; };
  return GdkRGBA{mix(colour.red, background.red), mix(colour.green, background.green),
                 mix(colour.blue, background.blue), 1.0};
}

double Contrast(const GdkRGBA& a, const GdkRGBA& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The command line in the program's black, grey and red, against the theme's
// background: readable, the grey dimmer than the text, the red red.
int CheckColours() {
  GtkWidget* label = gtk::FindGadget(quillbox::CommandText)->label;
  GdkRGBA background;
  if (!gtk_style_context_lookup_color(gtk_widget_get_style_context(gtk::State().window), "theme_bg_color",
                                      &background)) {
    Print("the theme names no background colour");
    return 1;
  }
  GdkRGBA shown[3];
  const TextColour colours[3] = {TextColour::kNormal, TextColour::kDimmed, TextColour::kError};
  for (int i = 0; i < 3; ++i) {
    SetTextColour(quillbox::CommandText, colours[i]);
    Settle();
    GdkRGBA colour;
    gtk_style_context_get_color(gtk_widget_get_style_context(label), gtk_widget_get_state_flags(label), &colour);
    shown[i] = Over(colour, background);
  }
  int wrong = 0;
  const double text = Contrast(shown[0], background), dimmed = Contrast(shown[1], background),
               error = Contrast(shown[2], background);
  if (text < 4.5) Print("the text colour has a contrast of %.1f only", text), ++wrong;
  if (dimmed < 2.0 || dimmed >= text)
    Print("the dimmed colour has a contrast of %.1f, the text %.1f", dimmed, text), ++wrong;
  if (error < 2.0 || shown[2].red < shown[2].green + 0.3) Print("the error colour is no readable red"), ++wrong;
  return wrong;
}

// Where a text's baseline stands in its container, from the layout the
// widget draws: a label's, or an entry's.
int BaselineOf(GtkWidget* widget) {
  int x = 0, y = 0;
  PangoLayout* layout = nullptr;
  GtkAllocation box = AllocationOf(widget);
  if (GTK_IS_ENTRY(widget)) {
    gtk_entry_get_layout_offsets(GTK_ENTRY(widget), &x, &y);
    layout = gtk_entry_get_layout(GTK_ENTRY(widget));
    y += box.y;  // the entry's offsets are its own
  } else {
    gtk_label_get_layout_offsets(GTK_LABEL(widget), &x, &y);  // in its window, as the allocation
    layout = gtk_label_get_layout(GTK_LABEL(widget));
  }
  return y + pango_layout_get_baseline(layout) / PANGO_SCALE;
}

// A text beside a control that shows a line of text stands on that control's
// line (within a pixel): "Name" on the name field's, "Open with:" on the
// options'. Table rows, so the check does not repeat the toolkit's own rule.
int CheckLines() {
  const struct {
    int text, control;
  } rows[] = {{quillbox::NameCaption, quillbox::NameField}, {quillbox::OpenWithCaption, quillbox::DefaultOption}};
  int wrong = 0;
  for (const auto& row : rows) {
    gtk::Gadget* text = gtk::FindGadget(row.text);
    gtk::Gadget* control = gtk::FindGadget(row.control);
    const int textLine = BaselineOf(text->label);
    const int controlLine = BaselineOf(control->label != nullptr ? control->label : control->widget);
    if (std::abs(textLine - controlLine) > 1) {
      Print("gadget %d stands on line %d, gadget %d beside it on line %d", row.text, textLine, row.control,
            controlLine);
      ++wrong;
    }
  }
  return wrong;
}

// The window drawn into an image: each panel framed on all four sides in a
// colour that stands out from the background, and the buttons at the right
// inside their panel's frame.
int CheckFrames() {
  GtkWidget* window = gtk::State().window;
  const int width = gtk_widget_get_allocated_width(window), height = gtk_widget_get_allocated_height(window);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(image);
  gtk_widget_draw(window, cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  const unsigned char* pixels = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  auto brightness = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1000;  // outside the window: no edge
    const unsigned char* p = pixels + y * stride + x * 4;
    return (p[0] + p[1] + p[2]) / 3;
  };
  int wrong = 0;
  const int panels[] = {quillbox::CommandPanel, quillbox::ViewerPanel, quillbox::PositionPanel};
  for (int number : panels) {
    GtkWidget* frame = gtk::FindGadget(number)->widget;
    int left = 0, top = 0;
    gtk_widget_translate_coordinates(frame, window, 0, 0, &left, &top);
    const int right = left + gtk_widget_get_allocated_width(frame) - 1;
    const int bottom = top + gtk_widget_get_allocated_height(frame) - 1;
    const int middleX = (left + right) / 2, middleY = (top + bottom) / 2;
    // The background just inside the frame, and each edge at its middle.
    const int inside = brightness(left + 3, middleY);
    const struct {
      const char* side;
      int x, y;
    } edges[] = {
        {"top", middleX, top}, {"bottom", middleX, bottom}, {"left", left, middleY}, {"right", right, middleY}};
    for (const auto& edge : edges) {
      if (std::abs(brightness(edge.x, edge.y) - inside) < 24) {
        Print("panel %d has no %s edge (%d against %d)", number, edge.side, brightness(edge.x, edge.y), inside);
        ++wrong;
      }
    }
  }
  for (int number : {quillbox::LocatePackerButton, quillbox::LocateViewerButton}) {
    gtk::Gadget* button = gtk::FindGadget(number);
    GtkWidget* frame = gtk::FindGadget(button->parent)->widget;
    int buttonLeft = 0, frameLeft = 0, unused = 0;
    gtk_widget_translate_coordinates(button->widget, window, 0, 0, &buttonLeft, &unused);
    gtk_widget_translate_coordinates(frame, window, 0, 0, &frameLeft, &unused);
    const int buttonRight = buttonLeft + gtk_widget_get_allocated_width(button->widget);
    const int frameRight = frameLeft + gtk_widget_get_allocated_width(frame) - 1;  // the frame's own edge
    if (buttonRight > frameRight || frameRight >= width) {
      Print("button %d ends at %d, its panel's edge is at %d, the window's at %d", number, buttonRight, frameRight,
            width);
      ++wrong;
    }
  }
  cairo_surface_destroy(image);
  return wrong;
}

int RunFit(const char* language, bool growToFit) {
  if (language != nullptr) sys::UseLanguage(TextFromUtf8(language));
  Print("language %s", Utf8FromText(sys::CurrentLanguage()).c_str());
  Program program;
  program.window.growToFit = growToFit;
  // The longest texts of the usual run, as the program makes them.
  program.archive.packCountLabel =
      FormatText(TrPlural("%d items in packing list", "%d items in packing list", 2), {u"2"});
  if (!BuildMainWindow(program.window, program.settings, program.archive.packCountLabel)) return 2;
  SetGadgetText(quillbox::ActionButton, FormatText(Tr("Create in ..%s"), {u"Desktop"}));
  // The level list's items.
  LoadPackOptions(program.archive, program.places, program.settings);
  // The time left under the action button, in its widest wording.
  MakeProgressGadgets(program.window);
  Text widest;
  for (const Text& wording : TimeLeftWordings()) {
    if (TextWidthNeeded(GadgetKind::kCentredText, FontRole::kNormal, wording) >
        TextWidthNeeded(GadgetKind::kCentredText, FontRole::kNormal, widest)) {
      widest = wording;
    }
  }
  SetGadgetText(quillbox::TimeLeftLabel, widest);
  ShowGadget(quillbox::TimeLeftLabel, true);
  SetGadgetText(quillbox::CommandText, u"7z a -spd \"%zipfile%\" @%temp%/PackList.txt");
  ShowMainWindow();
  LayoutGadgets(program.window);
  // Open, so that the panel's gadgets are shown and measured too.
  ToggleSettingsPanel(program.window);
  Settle();
  Print("scale %.2f client %dx%d", program.window.LayoutScale, ClientWidth(), ClientHeight());
  int cut = CheckTextsFit();
  // And what the packer's row says when there is no packer.
  SetGadgetText(quillbox::CommandText, PackerNotFoundText());
  Settle();
  cut += CheckTextsFit();
  if (cut == 0) Print("fit ok");
  if (CheckColours() == 0) Print("colours ok");
  // The panel opened, so that the image of the window holds it.
  const int opened = ScalePixels(kExpandedHeight, program.window.LayoutScale);
  SetClientHeight(opened);
  for (int round = 0; round < 300 && gtk_widget_get_allocated_height(gtk::State().window) < opened; ++round) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(10000);
  }
  // The rows shown as the panel opened are laid out before the window is drawn.
  Settle();
  if (CheckLines() == 0) Print("lines ok");
  if (CheckFrames() == 0) Print("frames ok");
  ReleaseToolkit();
  return 0;
}

// While the message box runs: what its image shows, then its OK button.
gboolean LookAtMessage(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_mapped(GTK_WIDGET(item->data))) continue;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(item->data));
    G_GNUC_END_IGNORE_DEPRECATIONS
    const gchar* name = nullptr;
    if (image != nullptr && GTK_IS_IMAGE(image) && gtk_widget_get_mapped(image) &&
        gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_ICON_NAME) {
      gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
    }
    const bool found = name != nullptr && gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), name);
    Print("message image %s%s", name != nullptr ? name : "none", found ? " from the theme" : "");
    Print("message title %s", gtk_window_get_title(GTK_WINDOW(item->data)));
    gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
    g_list_free(windows);
    return G_SOURCE_REMOVE;
  }
  g_list_free(windows);
  return G_SOURCE_CONTINUE;
}

// The texts of a label, an expander's label and a button's, as shown.
void PrintTexts(GtkWidget* widget) {
  if (GTK_IS_EXPANDER(widget)) {
    Print("message expander %s", gtk_expander_get_label(GTK_EXPANDER(widget)));
    GtkWidget* inside = gtk_bin_get_child(GTK_BIN(widget));
    if (inside != nullptr && GTK_IS_LABEL(inside)) Print("message details %s", gtk_label_get_text(GTK_LABEL(inside)));
    return;
  }
  if (GTK_IS_BUTTON(widget)) {
    Print("message button %s", gtk_button_get_label(GTK_BUTTON(widget)));
    return;
  }
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child != nullptr; child = child->next) PrintTexts(GTK_WIDGET(child->data));
    g_list_free(children);
  }
}

// A message with plain words, details and an offer: what it shows, then the offer chosen.
gboolean LookAtFullMessage(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_mapped(GTK_WIDGET(item->data))) continue;
    gchar* primary = nullptr;
    gchar* secondary = nullptr;
    g_object_get(item->data, "text", &primary, "secondary-text", &secondary, nullptr);
    Print("message headline %s", primary != nullptr ? primary : "");
    Print("message words %s", secondary != nullptr ? secondary : "");
    g_free(primary);
    g_free(secondary);
    PrintTexts(GTK_WIDGET(item->data));
    gtk_dialog_response(GTK_DIALOG(item->data), 1);
    g_list_free(windows);
    return G_SOURCE_REMOVE;
  }
  g_list_free(windows);
  return G_SOURCE_CONTINUE;
}

int RunMessage() {
  g_timeout_add(50, LookAtMessage, nullptr);
  WarningMessage(u"Cannot create zip file", u"Quillbox");
  Print("message closed");
  g_timeout_add(50, LookAtFullMessage, nullptr);
  const bool offerTaken = WarningMessage(u"Command line packer not defined\r\n7-Zip was not found.", u"Quillbox",
                                         u"/usr/bin/7z", u"Locate 7z.exe\u2026");
  Print("message offer %s", offerTaken ? "taken" : "not taken");
  return 0;
}

// The progress bar, a hidden gadget and an accessible description, read
// back from the widgets.
int RunProgress() {
  gProgram.archive.packCountLabel = u"1 item to pack";
  if (!BuildMainWindow(gProgram.window, gProgram.settings, gProgram.archive.packCountLabel)) return 2;
  ShowMainWindow();
  quillbox::MakeProgressGadgets(gProgram.window);
  GtkWidget* bar = gtk::FindGadget(quillbox::ProgressBar)->widget;
  Print("bar %s", GTK_IS_PROGRESS_BAR(bar) ? "is a progress bar" : "is something else");
  Print("bar visible %d", gtk_widget_get_visible(bar) ? 1 : 0);
  ShowGadget(quillbox::ProgressBar, true);
  SetProgress(quillbox::ProgressBar, 42);
  Print("bar visible %d fraction %.2f", gtk_widget_get_visible(bar) ? 1 : 0,
        gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)));
  SetAccessibleDescription(quillbox::NameField, u"Add .zip, .7z or .tar.gz to the name");
  AtkObject* accessible = gtk_widget_get_accessible(gtk::FindGadget(quillbox::NameField)->widget);
  Print("name description %s", accessible != nullptr ? atk_object_get_description(accessible) : "none");
  ShowTaskbarProgress(TaskbarProgress::kNormal, 42);
  ShowTaskbarProgress(TaskbarProgress::kNone, 0);
  ShowGadget(quillbox::ProgressBar, false);
  Print("bar visible %d", gtk_widget_get_visible(bar) ? 1 : 0);
  ReleaseToolkit();
  return 0;
}

// The user's actions as the window system hands them to GTK: pointer and
// key events at the gadget, the window manager's close request and window
// states, a new size of the window.
class GtkDriver : public contract::Driver {
 public:
  void Reset() override {
    if (!built_) {
      built_ = BuildMainWindow(program_.window, program_.settings, program_.archive.packCountLabel);
      ShowMainWindow();
      Settle();
      // Without a window manager nobody else gives the window the keyboard.
      for (int round = 0; round < 100 && !gtk_window_is_active(GTK_WINDOW(gtk::State().window)); ++round) {
        gtk::GiveKeyboardToMainWindow();
        Settle();
      }
    }
    Restore();
    // The settings panel open: every gadget of the contract on screen.
    SetClientHeight(258);
    UpdateSettingsToggle(program_.window);
    ClearList(contract::kPlacesList);
    for (const char16_t* item : {u"/one/", u"/two/", u"/three/"}) AppendListItem(contract::kPlacesList, item);
    SelectListItem(contract::kPlacesList, 0);
    SetGadgetText(contract::kNameField, u".zip");
    for (int box :
         {contract::kKeepCheck, contract::kDefaultOption, contract::kExplorerOption, contract::kOtherOption}) {
      SetCheck(box, false);
    }
    FocusGadget(contract::kPlaceButton);
    Drain();
  }
  void Click(int gadget) override {
    ForgetLastClick(gadget);
    PressAndRelease(gadget);
  }
  void DoubleClick(int gadget) override {
    ForgetLastClick(gadget);
    PressAndRelease(gadget);
    PressAndRelease(gadget);  // soon enough to make it a double click
  }
  bool ServesOwnQueueFirst() const override { return false; }
  void TypeCharacter(int, char16_t character) override {
    const guint key = gdk_unicode_to_keyval(character);
    gdk_test_simulate_key(TopWindow(), -1, -1, key, GdkModifierType(0), GDK_KEY_PRESS);
    gdk_test_simulate_key(TopWindow(), -1, -1, key, GdkModifierType(0), GDK_KEY_RELEASE);
  }
  void ChooseItem(int gadget, int item) override {
    FocusGadget(gadget);
    Drain();
    const int from = SelectedListItem(gadget);
    for (int step = from; step != item; step += item > from ? 1 : -1) {
      const guint key = item > from ? GDK_KEY_Down : GDK_KEY_Up;
      gdk_test_simulate_key(TopWindow(), -1, -1, key, GdkModifierType(0), GDK_KEY_PRESS);
      gdk_test_simulate_key(TopWindow(), -1, -1, key, GdkModifierType(0), GDK_KEY_RELEASE);
    }
  }
  void Resize(int clientWidth, int clientHeight) override {
    gtk_window_resize(GTK_WINDOW(gtk::State().window), clientWidth, clientHeight);
    Settle();
  }
  void CloseBox() override {
    GdkEvent* request = gdk_event_new(GDK_DELETE);
    request->any.window = GDK_WINDOW(g_object_ref(TopWindow()));
    request->any.send_event = TRUE;
    gtk_main_do_event(request);
    gdk_event_free(request);
  }
  void Minimise() override { WindowState(GDK_WINDOW_STATE_ICONIFIED); }
  void Restore() override { WindowState(GdkWindowState(0)); }
  std::vector<Event> Drain() override {
    Settle();
    Event marker;
    marker.type = EventType::kMenu;
    marker.id = kMarker;
    gtk::PostEvent(marker);
    std::vector<Event> events;
    for (int guard = 0; guard < 1000; ++guard) {
      Event event = WaitEvent();
      if (event.type == EventType::kMenu && event.id == kMarker) break;
      events.push_back(std::move(event));
    }
    return events;
  }

 private:
  static constexpr int kMarker = 999;  // a menu command no gadget uses

  static GdkWindow* TopWindow() { return gtk_widget_get_window(gtk::State().window); }

  // The events made here carry no time, so GDK takes any press after a press
  // of the same button on the same gadget for its double click: a press of
  // the middle button, which no gadget of ours answers, starts it afresh.
  static void ForgetLastClick(int gadget) {
    Button(gadget, GDK_BUTTON_PRESS, 2);
    Button(gadget, GDK_BUTTON_RELEASE, 2);
  }

  static void PressAndRelease(int gadget) {
    Button(gadget, GDK_BUTTON_PRESS);
    Button(gadget, GDK_BUTTON_RELEASE);
  }

  // A pointer event at the middle of the gadget.
  static void Button(int gadget, GdkEventType type, guint button = 1) {
    GtkWidget* widget = gtk::FindGadget(gadget)->widget;
    const GtkAllocation box = AllocationOf(widget);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, gtk::State().window, box.width / 2, box.height / 2, &x, &y);
    gdk_test_simulate_button(TopWindow(), x, y, button, GdkModifierType(0), type);
  }

  static void WindowState(GdkWindowState now) {
    GdkEvent* change = gdk_event_new(GDK_WINDOW_STATE);
    change->window_state.window = GDK_WINDOW(g_object_ref(TopWindow()));
    change->window_state.send_event = TRUE;
    change->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
    change->window_state.new_window_state = now;
    gtk_main_do_event(change);
    gdk_event_free(change);
  }

  Program program_;
  bool built_ = false;
};

int RunContract() {
  GtkDriver driver;
  int faults = 0;
  for (const contract::Case& contractCase : contract::Cases()) {
    for (const std::string& fault : contract::Run(driver, contractCase)) {
      Print("fault: %s: %s", contractCase.name, fault.c_str());
      ++faults;
    }
  }
  ReleaseToolkit();
  if (faults == 0) Print("contract ok");
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The contract's pointer and key events are made as core X events, which
  // GDK reads only while it does not take its input from XInput 2.
  if (argc == 2 && std::strcmp(argv[1], "contract") == 0) g_setenv("GDK_CORE_DEVICE_EVENTS", "1", TRUE);
  if (!InitialiseToolkit()) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  if (argc == 3 && std::strcmp(argv[1], "find") == 0) {
    WindowHandle found = FindTopLevelWindow(TextFromUtf8(argv[2]));
    Print("found %lu", static_cast<unsigned long>(found));
    if (found != 0) RestoreAndRaise(found);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "window") == 0) return RunWindow();
  if (argc >= 2 && std::strcmp(argv[1], "fit") == 0) {
    const char* language = nullptr;
    bool growToFit = true;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "no-growth") == 0) {
        growToFit = false;
      } else {
        language = argv[i];
      }
    }
    return RunFit(language, growToFit);
  }
  if (argc == 2 && std::strcmp(argv[1], "message") == 0) return RunMessage();
  if (argc == 2 && std::strcmp(argv[1], "progress") == 0) return RunProgress();
  if (argc == 2 && std::strcmp(argv[1], "contract") == 0) return RunContract();
  std::fprintf(stderr, "usage: toolkit_driver window | find TITLE | fit [LANGUAGE] [no-growth] | message | contract\n");
  return 2;
}
