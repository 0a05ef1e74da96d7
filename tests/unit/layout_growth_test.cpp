// The layout grown for texts longer than the gadget table was drawn for:
// which gadgets widen, which move and how far, and the window's least width,
// over the window's own table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/layout_growth.h"

namespace quillbox {
namespace {

// The progress gadgets are appended to the main window's because both move together: a wider place
// button also shifts the progress bar and the time label.
std::vector<GadgetRow> LaidOut() {
  std::vector<GadgetRow> rows(MainWindowGadgets().begin(), MainWindowGadgets().end());
  rows.insert(rows.end(), ProgressGadgets().begin(), ProgressGadgets().end());
  return rows;
}

// The shift is the distance moved to the right, the growth the width added; a gadget can have
// both, like the command line with 10 and 12.
struct Moved {
  int gadget;
  int shift;
  int growth;
};

// Used for failure messages: gadget 7 moved by 20 and widened by 5 reads "7 +20 w+5; ", with the
// least width at the end.
std::string Describe(const LayoutGrowth& growth) {
  std::string text;
  for (const LayoutGrowth::Gadget& gadget : growth.gadgets) {
    text += std::to_string(gadget.number) + " +" + std::to_string(gadget.shift) + " w+" +
            std::to_string(gadget.growth) + "; ";
  }
  return text + "least width " + std::to_string(growth.minimumWidth);
}

TEST(LayoutGrowthTest, EachTextThatLacksRoomWidensItsGadgetAndMovesTheRestOfItsRow) {
  // A gadget grows by what its text needs beyond the room it has. The place button has 60, so a
  // need of 80 adds 20, moves the right-hand column by 20 and raises the least width from 380 to
  // 400. Growth adds up along a row: options growing by 10 and 5 push the third by 15.
  const struct {
    const char* what;
    // A gadget may be named more than once, and then its largest need counts: 100, 115 and 90 for
    // the level list act as 115 and add 20.
    std::vector<TextNeed> needs;
    std::vector<Moved> moved;  // every gadget that moves or widens
    // Spare room is used up first, so this is not always 380 plus the growth: the count text grows
    // by 20 but needs 399, and the keep box grows by 50 within 380.
    int minimumWidth;          // 0: nothing grew
  } cases[] = {
      {"texts that fit change nothing",
       {{PlaceButton, 60}, {KeepCheck, 100}, {NameCaption, 29}, {OpenWithCaption, 70}, {PackCountLabel, 141}},
       {},
       0},
      {"the place button moves the right-hand column and the name caption widens with it",
       {{PlaceButton, 80}},
       {{PlaceButton, 0, 20},
        {NameCaption, 0, 20},
        {PlacesCombo, 20, 0},
        {KeepCheck, 20, 0},
        {NameField, 20, 0},
        {PackCountLabel, 20, 0},
        {PickerButton, 20, 0},
        {ActionButton, 20, 0},
        {ProgressBar, 20, 0},
        {TimeLeftLabel, 20, 0}},
       400},
      {"the left column is as wide as the wider of its two texts",
       {{PlaceButton, 75}, {NameCaption, 72}},
       {{PlaceButton, 0, 15},
        {NameCaption, 0, 15},
        {PlacesCombo, 15, 0},
        {KeepCheck, 15, 0},
        {NameField, 15, 0},
        {PackCountLabel, 15, 0},
        {PickerButton, 15, 0},
        {ActionButton, 15, 0},
        {ProgressBar, 15, 0},
        {TimeLeftLabel, 15, 0}},
       395},
      {"the count text widens the name field above it and moves the picker and the action",
       {{PackCountLabel, 161}},
       {{NameField, 0, 20},
        {PackCountLabel, 0, 20},
        {PickerButton, 20, 0},
        {ActionButton, 20, 0},
        {ProgressBar, 20, 0},
        {TimeLeftLabel, 20, 0}},
       399},
      {"the action button widens, and the progress under it",
       {{ActionButton, 177}},
       {{ActionButton, 0, 30}, {ProgressBar, 0, 30}, {TimeLeftLabel, 0, 30}},
       409},
      {"a keep box with room to its right widens without widening the window",
       {{KeepCheck, 197}},
       {{KeepCheck, 0, 50}},
       380},
      {"the viewer caption moves the options and the locate button",
       {{OpenWithCaption, 90}},
       {{OpenWithCaption, 0, 20},
        {DefaultOption, 20, 0},
        {ExplorerOption, 20, 0},
        {OtherOption, 20, 0},
        {LocateViewerButton, 20, 0}},
       400},
      {"options move by all that those left of them grew",
       {{DefaultOption, 80}, {ExplorerOption, 75}},
       {{DefaultOption, 0, 10}, {ExplorerOption, 10, 5}, {OtherOption, 15, 0}, {LocateViewerButton, 15, 0}},
       395},
      {"the command caption moves the command line and the locate button",
       {{CommandCaption, 115}},
       {{CommandCaption, 0, 25}, {CommandText, 25, 0}, {LocatePackerButton, 25, 0}},
       405},
      {"the command line has the room up to the locate button, which moves for a longer one",
       {{CommandText, 250}},
       {{CommandText, 0, 12}, {LocatePackerButton, 12, 0}},
       392},
      {"the command line moves by its caption's growth and moves the locate button by its own too",
       {{CommandCaption, 100}, {CommandText, 250}},
       {{CommandCaption, 0, 10}, {CommandText, 10, 12}, {LocatePackerButton, 22, 0}},
       402},
      {"a pack option moves the one beside it, not the row below",
       {{OnePerItemCheck, 170}},
       {{OnePerItemCheck, 0, 20}, {ItemsFolderCheck, 20, 0}},
       392},
      {"the compression caption moves the list and the password button",
       {{LevelCaption, 90}, {PasswordButton, 110}},
       {{LevelCaption, 0, 10}, {LevelList, 10, 0}, {PasswordButton, 10, 10}},
       380},
      {"the list is as wide as its widest item needs",
       {{LevelList, 100}, {LevelList, 115}, {LevelList, 90}},
       {{LevelList, 0, 20}, {PasswordButton, 20, 0}},
       380},
      {"the position option widens up to the panel's margin",
       {{RememberPositionCheck, 360}},
       {{RememberPositionCheck, 0, 30}},
       392},
  };
  const std::vector<GadgetRow> rows = LaidOut();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same unchanged rows serve each case, so growth does not build up from one case to the
    // next.
    const LayoutGrowth growth = GrowLayout(rows, c.needs);
    // The loop below asks just for the expected gadgets; without this count, one that moved by
    // mistake would go unnoticed.
    EXPECT_EQ(growth.gadgets.size(), c.moved.size()) << Describe(growth);
    for (const Moved& moved : c.moved) {
      EXPECT_EQ(ShiftOf(growth, moved.gadget), moved.shift) << "gadget " << moved.gadget << ": " << Describe(growth);
      EXPECT_EQ(GrowthOf(growth, moved.gadget), moved.growth) << "gadget " << moved.gadget << ": " << Describe(growth);
    }
    EXPECT_EQ(growth.minimumWidth, c.minimumWidth) << Describe(growth);
    // The window never gets narrower than 380, so the 0 of a layout without growth becomes 380
    // here.
    EXPECT_EQ(MinimumClientWidth(growth), std::max(380, c.minimumWidth));
  }
}

TEST(LayoutGrowthTest, OnlyGadgetsWithATextOfTheirOwnFollowIt) {
  // False does not mean that a gadget cannot widen: the test above grows the name field, the level
  // list and the action button. It means that GrowsForItsText does not pick the row for its own
  // text.
  const struct {
    int gadget;
    bool grows;
  } cases[] = {
      {PlaceButton, true},    {KeepCheck, true},           {NameCaption, true},     {OpenWithCaption, true},
      {ExplorerOption, true}, {PasswordButton, true},      {LevelCaption, true},    {RememberPositionCheck, true},
      {PickerButton, false},  {LocatePackerButton, false}, {SettingsToggle, false}, {NameField, false},
      {PlacesCombo, false},   {LevelList, false},          {CommandText, false},    {VersionLabel, false},
      {CommandPanel, false},  {ActionButton, false},       {PackCountLabel, false},
  };
  for (const auto& c : cases) {
    // Without this flag, a gadget absent from the table would skip the comparison and its case
    // would pass untested.
    bool found = false;
    // Searches the main window's table alone, so a progress gadget added to the cases would be
    // reported as not found.
    for (const GadgetRow& row : MainWindowGadgets()) {
      if (row.number != c.gadget) continue;
      found = true;
      EXPECT_EQ(GrowsForItsText(row), c.grows) << c.gadget;
    }
    EXPECT_TRUE(found) << c.gadget;
  }
}

}  // namespace
}  // namespace quillbox
