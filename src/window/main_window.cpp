// The main window's construction: fonts, the window, its gadgets in Tab
// order with their names for a screen reader, the size bounds, the place
// menu and the shortcuts.
#include "window/main_window.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>
#include <vector>

#include "archive/pack_options.h"
#include "archive/packing_list.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/translation.h"
#include "window/layout_growth.h"
#include "window/name_action.h"
#include "window/packer_display.h"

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

void CreateRow(const GadgetRow& tableRow, const WindowState& window, const Text& text) {
  const double scale = window.LayoutScale;
  const GadgetRow row = GrownRow(tableRow, window.growth);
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

void MoveRow(const GadgetRow& tableRow, const WindowState& window) {
  const double scale = window.LayoutScale;
  const GadgetRow row = GrownRow(tableRow, window.growth);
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
  // A window whose texts need more room than the design's opens at least as wide as they need.
  const int width = std::max(ToInt(std::min<std::int64_t>(window.Width, 1 << 24)), window.growth.minimumWidth);
  def.clientWidth = std::max(1, ScalePixels(width, scale));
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
  if (row.number == ExplorerOption) return toolkit::FileManagerWords().viewerOption;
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
    CreateRow(row, window, CreatedText(row, packCountLabel));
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
  for (const GadgetRow& row : kGadgetTable) MoveRow(row, window);
  if (window.progressGadgetsMade) {
    for (const GadgetRow& row : kProgressRows) MoveRow(row, window);
  }
  toolkit::SetInnerLeftMargin(NameField, ScalePixels(3, window.LayoutScale));
}

void SetSizeBounds(const WindowState& window) {
  const double scale = window.LayoutScale;
  toolkit::SetClientSizeBounds(ScalePixels(MinimumClientWidth(window.growth), scale),
                               ScalePixels(kCollapsedHeight, scale), ScalePixels(kExpandedHeight, scale));
}

double ScreenScale() {
  const double scale = toolkit::DisplayScale();
  return scale > 0 ? scale : 1.0;
}

// Every gadget the layout places: the table's and the progress rows.
std::vector<GadgetRow> LaidOutRows() {
  std::vector<GadgetRow> rows(std::begin(kGadgetTable), std::end(kGadgetTable));
  rows.insert(rows.end(), std::begin(kProgressRows), std::end(kProgressRows));
  return rows;
}

// The texts whose width the layout follows, as the gadgets are created with
// them: the table's captions, the count text, the level list's items, and
// the packer row's word that there is no packer.
std::vector<MeasuredText> TextsToMeasure(const WindowState& window) {
  std::vector<MeasuredText> texts;
  for (const GadgetRow& row : kGadgetTable) {
    if (!GrowsForItsText(row)) continue;
    Text text = CreatedText(row, window.measuredCountText);
    if (!text.empty()) texts.push_back(MeasuredText{row.number, row.kind, row.font, std::move(text)});
  }
  texts.push_back(MeasuredText{PackCountLabel, GadgetKind::kCentredText, kNormal, window.measuredCountText});
  // And for as many items as a later start may bring: each plural form of
  // the languages with several (1, 1001, 1002, 1005), with four digits.
  for (int count : {1, 1001, 1002, 1005}) {
    texts.push_back(MeasuredText{PackCountLabel, GadgetKind::kCentredText, kNormal, PackCountText(count)});
  }
  for (const CompressionLevel& level : CompressionLevels()) {
    texts.push_back(MeasuredText{LevelList, GadgetKind::kDropDownList, kNormal, Tr(level.name)});
  }
  // The command line is the user's; what the row says without a packer is the program's.
  texts.push_back(MeasuredText{CommandText, GadgetKind::kText, kNormal, PackerNotFoundText()});
  return texts;
}

// The action button shows a caption and the place's folder name. It needs
// what its longest caption is longer than in English, beyond the table's
// width, so that a folder name has the room it has in English.
TextNeed ActionButtonNeed() {
  int longer = 0;
  for (const char* caption : ActionCaptions()) {
    const Text english = FormatText(TextFromUtf8(caption), {});
    const Text shown = FormatText(Tr(caption), {});
    if (shown == english) continue;
    longer = std::max(longer, toolkit::TextWidthNeeded(GadgetKind::kButton, kBold, shown) -
                                  toolkit::TextWidthNeeded(GadgetKind::kButton, kBold, english));
  }
  const auto action = std::ranges::find(kGadgetTable, static_cast<int>(ActionButton), &GadgetRow::number);
  return TextNeed{ActionButton, action->width + longer};
}

// English texts fit the table as drawn: nothing is measured (which costs the
// toolkit's text layout at every start) and every pixel stays the table's.
bool TextsMayOutgrowTheTable() {
  if (!sys::CurrentLanguage().empty()) return true;
  return std::ranges::any_of(kGadgetTable, [](const GadgetRow& row) {
    return row.text != nullptr && row.text[0] != '\0' && GrowsForItsText(row) && Tr(row.text) != TextFromUtf8(row.text);
  });
}

void GrowForLongerTexts(WindowState& window) {
  window.growth = LayoutGrowth();
  if (!window.growToFit || !TextsMayOutgrowTheTable()) return;
  std::vector<TextNeed> needs = MeasureTexts(TextsToMeasure(window));
  needs.push_back(ActionButtonNeed());
  window.growth = GrowLayout(LaidOutRows(), needs);
}

void CreatePlaceMenu(WindowState& window) {
  window.PlaceMenu = toolkit::CreatePopupMenu();
  toolkit::AppendMenuItem(window.PlaceMenu, kRemovePlaceCommand, Tr("Remove from list"));
  toolkit::AppendMenuItem(window.PlaceMenu, kExplorePlaceCommand, toolkit::FileManagerWords().placeMenuItem);
}

}  // namespace

std::span<const GadgetRow> MainWindowGadgets() { return kGadgetTable; }
std::span<const GadgetRow> ProgressGadgets() { return kProgressRows; }

void MakeProgressGadgets(WindowState& window) {
  if (window.progressGadgetsMade) return;
  window.progressGadgetsMade = true;
  for (const GadgetRow& row : kProgressRows) {
    CreateRow(row, window, Tr(row.text));
    if (row.name != nullptr) toolkit::SetAccessibleName(row.number, Tr(row.name));
    toolkit::ShowGadget(row.number, false);
  }
  LayoutGadgets(window);
}

bool BuildMainWindow(WindowState& window, SettingsStore& settings, const Text& packCountLabel) {
  ReadMainSection(window, settings);
  window.LayoutScale = ScreenScale();
  CreateFonts();
  window.measuredCountText = packCountLabel;
  GrowForLongerTexts(window);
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
  // The fonts at the new scale may round otherwise.
  GrowForLongerTexts(window);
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
