// The layout grown for longer texts: what each gadget lacks, how far the
// gadgets right of it move, and the window's least width.
#include "window/layout_growth.h"

#include <algorithm>

namespace quillbox {
namespace {

using toolkit::FontRole;
using toolkit::GadgetKind;

// The table's margins: gadgets of the window end 10 pixels before its right
// edge, those of a panel 2 pixels before the panel's.
constexpr int kWindowMargin = 10;
constexpr int kPanelMargin = 2;

// Texts of what the program finds or does; their gadgets keep their widths.
bool ShowsTheProgramsData(int gadget) {
  return gadget == CommandText || gadget == VersionLabel || gadget == ActionButton || gadget == PackCountLabel ||
         gadget == TimeLeftLabel;
}

const GadgetRow* FindRow(std::span<const GadgetRow> rows, int gadget) {
  const auto found = std::ranges::find(rows, gadget, &GadgetRow::number);
  return found != rows.end() ? &*found : nullptr;
}

// A gadget with several texts (a list's items) needs what the widest needs.
int NeedOf(std::span<const TextNeed> needs, int gadget) {
  int widest = 0;
  for (const TextNeed& need : needs) {
    if (need.gadget == gadget) widest = std::max(widest, need.width);
  }
  return widest;
}

bool InOneRow(const GadgetRow& a, const GadgetRow& b) {
  return a.parent == b.parent && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The room the table gives a gadget's text: its width, or less where the
// gadget runs under the next one to its right in its row (the command line
// under the locate button).
int RoomOf(std::span<const GadgetRow> rows, const GadgetRow& row) {
  int room = row.width;
  for (const GadgetRow& next : rows) {
    if (next.number != row.number && InOneRow(next, row) && next.x > row.x) room = std::min(room, next.x - row.x);
  }
  return room;
}

// What the gadget's text lacks of the room the table gives it.
int Lack(std::span<const GadgetRow> rows, std::span<const TextNeed> needs, int gadget) {
  const GadgetRow* row = FindRow(rows, gadget);
  return row != nullptr ? std::max(0, NeedOf(needs, gadget) - RoomOf(rows, *row)) : 0;
}

LayoutGrowth::Gadget& Entry(LayoutGrowth& growth, int gadget) {
  const auto found = std::ranges::find(growth.gadgets, gadget, &LayoutGrowth::Gadget::number);
  if (found != growth.gadgets.end()) return *found;
  return growth.gadgets.emplace_back(LayoutGrowth::Gadget{gadget, 0, 0});
}

void Grow(LayoutGrowth& growth, int gadget, int shift, int wider) {
  if (shift == 0 && wider == 0) return;
  LayoutGrowth::Gadget& entry = Entry(growth, gadget);
  entry.shift = shift;
  entry.growth = wider;
}

// The top part: the left column, the keep box, and the name row with the
// count text and the progress under it.
void GrowTopPart(LayoutGrowth& growth, std::span<const GadgetRow> rows, std::span<const TextNeed> needs) {
  const int column = std::max(Lack(rows, needs, PlaceButton), Lack(rows, needs, NameCaption));
  const int count = Lack(rows, needs, PackCountLabel);
  const int action = Lack(rows, needs, ActionButton);
  Grow(growth, PlaceButton, 0, column);
  Grow(growth, NameCaption, 0, column);
  Grow(growth, PlacesCombo, column, 0);
  Grow(growth, KeepCheck, column, Lack(rows, needs, KeepCheck));
  Grow(growth, NameField, column, count);
  Grow(growth, PackCountLabel, column, count);
  Grow(growth, PickerButton, column + count, 0);
  for (int gadget : {ActionButton, ProgressBar, TimeLeftLabel}) Grow(growth, gadget, column + count, action);
}

// A panel's rows: each gadget moves by what those left of it in its row lack.
void GrowPanel(LayoutGrowth& growth, std::span<const GadgetRow> rows, std::span<const TextNeed> needs, int panel) {
  for (const GadgetRow& row : rows) {
    if (row.parent != panel) continue;
    int shift = 0;
    for (const GadgetRow& left : rows) {
      if (left.number != row.number && InOneRow(left, row) && left.x < row.x) {
        shift += Lack(rows, needs, left.number);
      }
    }
    Grow(growth, row.number, shift, Lack(rows, needs, row.number));
  }
}

// What the row of a gadget needs of the window's width with the gadget
// grown: its right edge and the margin after it.
int WidthNeeded(std::span<const GadgetRow> rows, const GadgetRow& row, const LayoutGrowth& growth) {
  const int right = row.x + ShiftOf(growth, row.number) + row.width + GrowthOf(growth, row.number);
  if (row.parent == 0) return right + kWindowMargin;
  const GadgetRow* panel = FindRow(rows, row.parent);
  if (panel == nullptr) return 0;
  return panel->x + right + kPanelMargin + (kDesignWidth - panel->x - panel->width);
}

}  // namespace

bool GrowsForItsText(const GadgetRow& row) {
  if (ShowsTheProgramsData(row.number)) return false;
  switch (row.kind) {
    case GadgetKind::kButton: return row.font != FontRole::kSymbol;
    case GadgetKind::kCheckBox:
    case GadgetKind::kOptionButton:
    case GadgetKind::kText:
    case GadgetKind::kCentredText: return true;
    default: return false;
  }
}

std::vector<TextNeed> MeasureTexts(std::span<const MeasuredText> texts) {
  std::vector<TextNeed> needs;
  needs.reserve(texts.size());
  for (const MeasuredText& text : texts) {
    needs.push_back(TextNeed{text.gadget, toolkit::TextWidthNeeded(text.kind, text.font, text.text)});
  }
  return needs;
}

LayoutGrowth GrowLayout(std::span<const GadgetRow> rows, std::span<const TextNeed> needs) {
  LayoutGrowth growth;
  GrowTopPart(growth, rows, needs);
  for (const GadgetRow& row : rows) {
    if (row.kind == GadgetKind::kPanel) GrowPanel(growth, rows, needs, row.number);
  }
  if (growth.gadgets.empty()) return growth;
  int widest = kDesignWidth;
  for (const GadgetRow& row : rows) {
    // The command line runs under the locate button and is cut at the
    // panel's edge, as in English; the version label stretches.
    if (row.number == CommandText || row.number == VersionLabel || row.kind == GadgetKind::kPanel) continue;
    widest = std::max(widest, WidthNeeded(rows, row, growth));
  }
  growth.minimumWidth = widest;
  return growth;
}

int ShiftOf(const LayoutGrowth& growth, int gadget) {
  const auto found = std::ranges::find(growth.gadgets, gadget, &LayoutGrowth::Gadget::number);
  return found != growth.gadgets.end() ? found->shift : 0;
}

int GrowthOf(const LayoutGrowth& growth, int gadget) {
  const auto found = std::ranges::find(growth.gadgets, gadget, &LayoutGrowth::Gadget::number);
  return found != growth.gadgets.end() ? found->growth : 0;
}

GadgetRow GrownRow(const GadgetRow& row, const LayoutGrowth& growth) {
  GadgetRow grown = row;
  grown.x += ShiftOf(growth, row.number);
  grown.width += GrowthOf(growth, row.number);
  return grown;
}

int MinimumClientWidth(const LayoutGrowth& growth) { return std::max(kDesignWidth, growth.minimumWidth); }

}  // namespace quillbox
