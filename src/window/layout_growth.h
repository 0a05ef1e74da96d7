// The main window's layout grown to fit texts longer than the gadget table
// was drawn for, as a translation's are. A gadget whose text needs more room
// than the table gives it widens by exactly what it lacks, the gadgets right
// of it in its row move right by as much, the rows' stretching rules
// (LayoutGadgets) work on top, and the window's least width becomes that of
// the widest row. In English nothing is measured and the table holds to the
// pixel.
#pragma once

#include <span>
#include <vector>

#include "window/main_window.h"

namespace quillbox {

// The width a gadget's text needs, in 96-dpi pixels; a gadget of several
// texts (a list and its items) has one for each.
struct TextNeed {
  int gadget = 0;
  int width = 0;
};

// A text to measure: the gadget's, as it is created, in its kind and font.
struct MeasuredText {
  int gadget = 0;
  toolkit::GadgetKind kind = toolkit::GadgetKind::kText;
  toolkit::FontRole font = toolkit::FontRole::kNormal;
  Text text;
};

// Whether the gadget's width follows its text: the captions, labels, check
// boxes, option buttons and the buttons that show a text. Not the
// arrows, the fields and lists, nor the texts that show what the program has
// found or is doing (the command line, the version, the progress), whose
// gadgets keep the table's width as in English.
bool GrowsForItsText(const GadgetRow& row);

// What each text needs, as the toolkit measures it in its font at the display's scale.
std::vector<TextNeed> MeasureTexts(std::span<const MeasuredText> texts);

// The growth of the layout of `rows` (the window's gadget table and the
// progress rows) for the texts' needs:
// - the top part's left column, the place button over the name caption, is
//   as wide as the wider of the two needs, and all right of it moves by as
//   much, so that the place list, the keep box, the name field and the count
//   text stay one column;
// - the count text under the name field and the picker widens that part of
//   the name row, the action button its own part, on top of the halves the
//   name row is split into;
// - in a panel's row each gadget moves right by what those left of it grew;
//   the locate buttons stay at the panel's right edge, which the least width
//   keeps clear of them.
LayoutGrowth GrowLayout(std::span<const GadgetRow> rows, std::span<const TextNeed> needs);

// How far a gadget moves right, and how much wider it is; 0 for one that does not.
int ShiftOf(const LayoutGrowth& growth, int gadget);
int GrowthOf(const LayoutGrowth& growth, int gadget);
// The row as the grown layout places it at the window's least width.
GadgetRow GrownRow(const GadgetRow& row, const LayoutGrowth& growth);
// The window's least client width in 96-dpi pixels: the design's, or the
// widest grown row's where that is wider.
int MinimumClientWidth(const LayoutGrowth& growth);

}  // namespace quillbox
