// The main window's construction: fonts, the window, its gadgets in Tab
// order with their names for a screen reader, the size bounds, the place
// menu and the shortcuts.
#include "window/main_window.h"

#include <algorithm>
#include <climits>

#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/translation.h"

namespace quillbox {
namespace {

using toolkit::FontRole;
using toolkit::GadgetKind;

constexpr FontRole kNormal = FontRole::kNormal;
constexpr FontRole kBold = FontRole::kBold;
constexpr FontRole kSymbol = FontRole::kSymbol;

// The arrows as the table holds its texts (UTF-8); they are never translated.
constexpr char kGlyphDownUtf8[] = "\u25BE";
constexpr char kGlyphRightUtf8[] = "\u25B8";

// In creation order, which is also the Tab order. Positions are those of a
// 380-pixel-wide window at 96 dpi; they are scaled to the display, and
// LayoutGadgets stretches them to another width.
constexpr GadgetRow kGadgetTable[] = {
    {PlaceButton, GadgetKind::kButton, 0, 10, 15, 60, 24, Marked("&Place"), kNormal, Marked("Browse"), nullptr},
    {PlacesCombo, GadgetKind::kDropDownList, 0, 75, 15, 295, 24, "", kNormal,
     Marked("Place of ZIP file; right click for menu"), Marked("Place")},
    {KeepCheck, GadgetKind::kCheckBox, 0, 75, 40, 147, 22, Marked(" &Keep"), kNormal, Marked("Keep in List of places?"),
     Marked("Keep")},
    {NameCaption, GadgetKind::kCentredText, 0, 10, 71, 60, 22, Marked("&Name"), kNormal, nullptr, nullptr},
    {NameField, GadgetKind::kStringField, 0, 75, 68, 122, 24, ".zip", kBold, nullptr, Marked("Name")},
    {PickerButton, GadgetKind::kButton, 0, 197, 68, 20, 24, kGlyphDownUtf8, kSymbol, nullptr,
     Marked("Choose an existing archive")},
    {ActionButton, GadgetKind::kButton, 0, 222, 68, 147, 24, "", kBold, nullptr, nullptr},
    {PackCountLabel, GadgetKind::kCentredText, 0, 75, 96, 141, 20, "", kNormal, nullptr, nullptr},
    {SettingsToggle, GadgetKind::kClickableText, 0, 0, 110, 50, 15, kGlyphDownUtf8, kSymbol, Marked("Settings (F4)"),
     kShowSettingsName},
    {CommandPanel, GadgetKind::kPanel, 0, 10, 132, 360, 28, "", kNormal, nullptr, nullptr},
    {CommandCaption, GadgetKind::kText, CommandPanel, 10, 7, 90, 20, Marked("ZIP command:"), kNormal, nullptr, nullptr},
    {CommandText, GadgetKind::kText, CommandPanel, 100, 7, 265, 20, "", kNormal, nullptr, nullptr},
    {LocatePackerButton, GadgetKind::kButton, CommandPanel, 338, 3, 20, 22, kGlyphRightUtf8, kSymbol, nullptr,
     Marked("Locate the packer")},
    {ViewerPanel, GadgetKind::kPanel, 0, 10, 161, 360, 28, "", kNormal, nullptr, nullptr},
    {OpenWithCaption, GadgetKind::kText, ViewerPanel, 10, 8, 70, 22, Marked("Open with:"), kNormal, nullptr, nullptr},
    {DefaultOption, GadgetKind::kOptionButton, ViewerPanel, 95, 5, 70, 22, Marked("&Default"), kNormal, nullptr,
     nullptr},
    {ExplorerOption, GadgetKind::kOptionButton, ViewerPanel, 170, 5, 70, 22, "", kNormal, nullptr, nullptr},
    {OtherOption, GadgetKind::kOptionButton, ViewerPanel, 245, 5, 70, 22, Marked("&Other.."), kNormal, nullptr,
     nullptr},
    {LocateViewerButton, GadgetKind::kButton, ViewerPanel, 338, 5, 20, 22, kGlyphRightUtf8, kSymbol, nullptr,
     Marked("Locate the viewer")},
    // The pack-options row: how archives are made on its first line, the
    // compression level and the password on its second.
    {PackOptionsPanel, GadgetKind::kPanel, 0, 10, 191, 360, 54, "", kNormal, nullptr, nullptr},
    {OnePerItemCheck, GadgetKind::kCheckBox, PackOptionsPanel, 10, 3, 150, 22, Marked(" One &archive per item"),
     kNormal, Marked("Each item of the packing list becomes an archive of its own, named after it"),
     Marked("One archive per item")},
    {ItemsFolderCheck, GadgetKind::kCheckBox, PackOptionsPanel, 170, 3, 180, 22, Marked(" Start in the &items' folder"),
     kNormal, Marked("Start with the folder that holds the items as the place"), Marked("Start in the items' folder")},
    // The caption names the level list for a screen reader (the list's own text is its choice).
    {LevelCaption, GadgetKind::kText, PackOptionsPanel, 10, 34, 80, 22, Marked("&Compression:"), kNormal, nullptr,
     nullptr},
    {LevelList, GadgetKind::kDropDownList, PackOptionsPanel, 95, 28, 95, 24, "", kNormal, nullptr,
     Marked("Compression")},
    {PasswordButton, GadgetKind::kButton, PackOptionsPanel, 200, 29, 100, 22, Marked("Pass&word..."), kNormal, nullptr,
     nullptr},
    {PositionPanel, GadgetKind::kPanel, 0, 10, 247, 360, 30, "", kNormal, nullptr, nullptr},
    {RememberPositionCheck, GadgetKind::kCheckBox, PositionPanel, 10, 3, 330, 22,
     Marked("  &Remember window position (default: centered)"), kNormal, nullptr,
     Marked("Remember window position (default: centered)")},
    {VersionLabel, GadgetKind::kCentredText, 0, 10, 289, 360, 22, "", kNormal, nullptr, nullptr},
};

// Which text tells a screen reader what a gadget is: the caption before a
// field, the caption of a row.
struct LabelRow {
  int label;
  int gadget;
};
constexpr LabelRow kLabels[] = {
    {PlaceButton, PlacesCombo},     {NameCaption, NameField},  {CommandCaption, CommandText},
    {OpenWithCaption, ViewerPanel}, {LevelCaption, LevelList},
};

// The progress bar and the time left under the action button, made at the
// first pack (the window starts without them) and stretched with that button.
constexpr GadgetRow kProgressRows[] = {
    {ProgressBar, GadgetKind::kProgressBar, 0, 222, 97, 147, 9, "", kNormal, nullptr, Marked("Packing progress")},
    {TimeLeftLabel, GadgetKind::kCentredText, 0, 222, 106, 147, 18, "", kNormal, nullptr, nullptr},
};

void CreateRow(const GadgetRow& row, double scale, const Text& text) {
  toolkit::GadgetSpec def;
  def.number = row.number;
  def.kind = row.kind;
  def.parent = row.parent;
  def.x = ScalePixels(row.x, scale);
  def.y = ScalePixels(row.y, scale);
  def.width = ScalePixels(row.width, scale);
  def.height = ScalePixels(row.height, scale);
  def.text = text;
  toolkit::CreateGadget(def);
}

void MoveRow(const GadgetRow& row, double scale) {
  toolkit::MoveGadget(row.number, ScalePixels(row.x, scale), ScalePixels(row.y, scale), ScalePixels(row.width, scale),
                      ScalePixels(row.height, scale));
}

// Settings hold 64-bit numbers; the window system takes ints.
int ToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

void ReadMainSection(WindowState& window, SettingsStore& settings) {
  const MainSection main = LoadMainSection(settings);
  window.Width = main.Width;
  window.WinX = main.WinX;
  window.WinY = main.WinY;
  window.KeepPos = main.KeepPos;
}

void CreateFonts() {
  toolkit::CreateFont(kNormal, 8, false);
  toolkit::CreateFont(kBold, 8, true);
  toolkit::CreateFont(kSymbol, 9, false);
}

// The stored width is used as it is, except that a window needs some width
// at all and no screen is anywhere near 2^24 pixels wide.
toolkit::WindowSpec MainWindowSpec(const WindowState& window) {
  const double scale = window.LayoutScale;
  toolkit::WindowSpec def;
  def.title = kMainWindowTitle;
  def.clientWidth = std::max(1, ScalePixels(std::min(ToInt(window.Width), 1 << 24), scale));
  def.clientHeight = ScalePixels(kCollapsedHeight, scale);
  if (window.KeepPos != 0) {
    // Used as stored, even where no screen is any more.
    def.outerPosition = {ToInt(window.WinX), ToInt(window.WinY)};
  } else {
    const toolkit::Size screen = toolkit::PrimaryScreenSize();
    toolkit::Size outer = toolkit::OuterSizeForClient(def.clientWidth, def.clientHeight);
    outer.width = std::min(outer.width, screen.width);
    outer.height = std::min(outer.height, screen.height);
    def.outerPosition = {(screen.width - outer.width) / 2, (screen.height - outer.height) / 2};
  }
  return def;
}

// The text a gadget is created with: the table's, but the count of the
// packing list and the desktop's name for its file manager.
Text CreatedText(const GadgetRow& row, const Text& packCountLabel) {
  if (row.number == PackCountLabel) return packCountLabel;
  if (row.number == ExplorerOption) return u"&" + toolkit::FileManagerWords().viewerOption;
  if (row.number == VersionLabel) return kVersionText;
  // The arrows and the name's starting ending are not words.
  if (row.font == kSymbol || row.number == NameField) return TextFromUtf8(row.text);
  return Tr(row.text);
}

// The locate buttons' tooltips name the programs as this system calls them.
Text CreatedTooltip(const GadgetRow& row) {
  if (row.number == LocatePackerButton) return toolkit::LocateWords().packerTip;
  if (row.number == LocateViewerButton) return toolkit::LocateWords().viewerTip;
  return row.tooltip != nullptr ? Tr(row.tooltip) : Text();
}

void CreateGadgets(const WindowState& window, const Text& packCountLabel) {
  const double scale = window.LayoutScale;
  for (const GadgetRow& row : kGadgetTable) {
    CreateRow(row, scale, CreatedText(row, packCountLabel));
    if (row.font != kNormal) toolkit::SetGadgetFont(row.number, row.font);
    const Text tooltip = CreatedTooltip(row);
    if (!tooltip.empty()) toolkit::SetTooltip(row.number, tooltip);
    if (row.name != nullptr) toolkit::SetAccessibleName(row.number, Tr(row.name));
    if (row.number == NameField) toolkit::SetInnerLeftMargin(NameField, ScalePixels(3, scale));
    if (row.number == RememberPositionCheck) toolkit::SetCheck(RememberPositionCheck, window.KeepPos != 0);
  }
  for (const LabelRow& label : kLabels) toolkit::SetLabelFor(label.label, label.gadget);
  // A screen reader tells how many items will be packed, how far a pack is and how it ended.
  toolkit::MarkAsStatus(PackCountLabel);
}

// The gadgets of the table at the window's scale, as if created now.
void PlaceGadgets(const WindowState& window) {
  const double scale = window.LayoutScale;
  for (const GadgetRow& row : kGadgetTable) MoveRow(row, scale);
  if (window.progressGadgetsMade) {
    for (const GadgetRow& row : kProgressRows) MoveRow(row, scale);
  }
  toolkit::SetInnerLeftMargin(NameField, ScalePixels(3, scale));
}

void SetSizeBounds(const WindowState& window) {
  const double scale = window.LayoutScale;
  toolkit::SetClientSizeBounds(ScalePixels(kDesignWidth, scale), ScalePixels(kCollapsedHeight, scale),
                               ScalePixels(kExpandedHeight, scale));
}

double ScreenScale() {
  const double scale = toolkit::DisplayScale();
  return scale > 0 ? scale : 1.0;
}

void CreatePlaceMenu(WindowState& window) {
  window.PlaceMenu = toolkit::CreatePopupMenu();
  toolkit::AppendMenuItem(window.PlaceMenu, kRemovePlaceCommand, Tr("Remove from list"));
  toolkit::AppendMenuItem(window.PlaceMenu, kExplorePlaceCommand, toolkit::FileManagerWords().placeMenuItem);
}

}  // namespace

std::span<const GadgetRow> MainWindowGadgets() { return kGadgetTable; }

void MakeProgressGadgets(WindowState& window) {
  if (window.progressGadgetsMade) return;
  window.progressGadgetsMade = true;
  for (const GadgetRow& row : kProgressRows) {
    CreateRow(row, window.LayoutScale, Tr(row.text));
    if (row.name != nullptr) toolkit::SetAccessibleName(row.number, Tr(row.name));
    toolkit::ShowGadget(row.number, false);
  }
  LayoutGadgets(window);
}

bool BuildMainWindow(WindowState& window, SettingsStore& settings, const Text& packCountLabel) {
  ReadMainSection(window, settings);
  window.LayoutScale = ScreenScale();
  CreateFonts();
  if (!toolkit::OpenMainWindow(MainWindowSpec(window))) return false;
  window.open = true;
  toolkit::AcceptDroppedFiles();
  toolkit::SetDefaultFont(kNormal);
  CreateGadgets(window, packCountLabel);
  SetSizeBounds(window);
  CreatePlaceMenu(window);
  toolkit::AddShortcut(toolkit::Key::kReturn, kActionCommand);
  toolkit::AddShortcut(toolkit::Key::kEscape, kEscapeCommand);
  toolkit::AddShortcut(toolkit::Key::kF4, SettingsToggle);
  // Opens folded: the panel's rows are out of the Tab order from the start.
  UpdateSettingsToggle(window);
  return true;
}

void RescaleMainWindow(WindowState& window) {
  const double scale = ScreenScale();
  if (scale == window.LayoutScale) return;
  window.LayoutScale = scale;
  CreateFonts();
  PlaceGadgets(window);
  SetSizeBounds(window);
  // The system has already scaled the window's size, to the nearest pixel
  // of its own; the height snaps back onto the design's scaled heights, so
  // the fold keeps its state.
  const int height =
      std::clamp(ScalePixels(toolkit::ClientHeight(), 1.0 / window.LayoutScale), kCollapsedHeight, kExpandedHeight);
  toolkit::SetClientHeight(ScalePixels(height, window.LayoutScale));
  LayoutGadgets(window);
}

}  // namespace quillbox
