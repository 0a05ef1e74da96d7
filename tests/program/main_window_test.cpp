// The main window as built: its gadget table, fonts, menu, shortcuts and
// bounds; its layout for a width; the fold of the settings panel; its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"
#include "window/main_window.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::ProgramTest;
using toolkit::FontRole;
using toolkit::GadgetKind;

// Adds nothing to ProgramTest. The tests of this suite either call BuildMainWindow directly, to
// look at the window alone, or go through Start or Run where stored settings or queued events
// matter.
class MainWindowTest : public ProgramTest {};

// One row of the expected table, compared field by field with what the scripted toolkit recorded.
// An empty text, tooltip or name is itself an expectation: the gadget must have none.
struct ExpectedGadget {
  int number;
  GadgetKind kind;
  // 0 stands for the window itself, otherwise the number of the panel that holds the gadget.
  int parent;
  // Measured from the parent's corner, not the window's: gadget 17 has y 3 inside panel 12, which
  // itself lies at y 132.
  int x, y, width, height;
  const char16_t* text;
  FontRole font;
  const char16_t* tooltip;
  const char16_t* name;  // what a screen reader says where the text does not say it
  int labelFor;          // the gadget it labels
};

// One-letter names keep the rows of the table below short.
constexpr FontRole N = FontRole::kNormal, B = FontRole::kBold, S = FontRole::kSymbol;

// The gadget table of a 96-dpi screen, in creation order. A label comes
// before what it labels; every glyph has a name in words, no name begins
// with a blank.
constexpr ExpectedGadget kTable[] = {
    {3, GadgetKind::kButton, 0, 10, 15, 60, 24, u"&Place", N, u"Browse", u"", 2},
    {2, GadgetKind::kDropDownList, 0, 75, 15, 295, 24, u"", N, u"Place of ZIP file; right click for menu", u"Place", 0},
    {4, GadgetKind::kCheckBox, 0, 75, 40, 147, 22, u" &Keep", N, u"Keep in List of places?", u"Keep", 0},
    {NameCaption, GadgetKind::kCentredText, 0, 10, 71, 60, 22, u"&Name", N, u"", u"", 5},
    {5, GadgetKind::kStringField, 0, 75, 68, 122, 24, u".zip", B, u"", u"Name", 0},
    {6, GadgetKind::kButton, 0, 197, 68, 20, 24, toolkit::kGlyphDown, S, u"", u"Choose an existing archive", 0},
    {7, GadgetKind::kButton, 0, 222, 68, 147, 24, u"", B, u"", u"", 0},
    {PackCountLabel, GadgetKind::kCentredText, 0, 75, 96, 141, 20, u"3 files", N, u"", u"", 0},
    {11, GadgetKind::kClickableText, 0, 0, 110, 50, 15, toolkit::kGlyphDown, S, u"Settings (F4)", u"Show settings", 0},
    {12, GadgetKind::kPanel, 0, 10, 132, 360, 28, u"", N, u"", u"", 0},
    {15, GadgetKind::kText, 12, 10, 7, 90, 20, u"ZIP command:", N, u"", u"", 16},
    {16, GadgetKind::kText, 12, 100, 7, 265, 20, u"", N, u"", u"", 0},
    {17, GadgetKind::kButton, 12, 338, 3, 20, 22, toolkit::kGlyphRight, S, u"Locate 7z.exe", u"Locate the packer", 0},
    {13, GadgetKind::kPanel, 0, 10, 161, 360, 28, u"", N, u"", u"", 0},
    {OpenWithCaption, GadgetKind::kText, 13, 10, 8, 70, 22, u"Open with:", N, u"", u"", 13},
    {18, GadgetKind::kOptionButton, 13, 95, 5, 70, 22, u"&Default", N, u"", u"", 0},
    {19, GadgetKind::kOptionButton, 13, 170, 5, 70, 22, u"&Explorer", N, u"", u"", 0},
    {20, GadgetKind::kOptionButton, 13, 245, 5, 70, 22, u"&Other..", N, u"", u"", 0},
    {21, GadgetKind::kButton, 13, 338, 5, 20, 22, toolkit::kGlyphRight, S, u"Locate Zip UI", u"Locate the viewer", 0},
    {30, GadgetKind::kPanel, 0, 10, 191, 360, 54, u"", N, u"", u"", 0},
    {31, GadgetKind::kCheckBox, 30, 10, 3, 150, 22, u" One &archive per item", N,
     u"Each item of the packing list becomes an archive of its own, named after it", u"One archive per item", 0},
    {32, GadgetKind::kCheckBox, 30, 170, 3, 180, 22, u" Start in the &items' folder", N,
     u"Start with the folder that holds the items as the place", u"Start in the items' folder", 0},
    {LevelCaption, GadgetKind::kText, 30, 10, 34, 80, 22, u"&Compression:", N, u"", u"", 33},
    {33, GadgetKind::kDropDownList, 30, 95, 28, 95, 24, u"", N, u"", u"Compression", 0},
    {34, GadgetKind::kButton, 30, 200, 29, 100, 22, u"Pass&word...", N, u"", u"", 0},
    {14, GadgetKind::kPanel, 0, 10, 247, 360, 30, u"", N, u"", u"", 0},
    {22, GadgetKind::kCheckBox, 14, 10, 3, 330, 22, u"  &Remember window position (default: centered)", N, u"",
     u"Remember window position (default: centered)", 0},
    {23, GadgetKind::kCentredText, 0, 10, 289, 360, 22, u"Quillbox 1.00 b13, Unicode, x64", N, u"", u"", 0},
};

TEST_F(MainWindowTest, BuildsEveryGadgetOfTheTableInTabOrder) {
  // The count text is no constant of the window: the caller passes it in, so it is set here to the
  // text that the PackCountLabel row expects.
  program.archive.packCountLabel = u"3 files";
  ASSERT_TRUE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));

  const auto& order = Scripted().creationOrder;
  // Fatal on purpose: the loop below indexes `order` by the rows of kTable and would read past its
  // end if fewer gadgets were created.
  ASSERT_EQ(order.size(), std::size(kTable));
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    const ExpectedGadget& want = kTable[i];
    SCOPED_TRACE("gadget " + std::to_string(want.number));
    // Creation order is the Tab order, so a gadget inserted or moved has to take the same place in
    // kTable. The check is fatal because after the first shift every later row would be compared
    // with the wrong position.
    ASSERT_EQ(order[i], want.number);
    const scripted::GadgetRecord* got = scripted::FindGadget(want.number);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->def.kind, want.kind);
    EXPECT_EQ(got->def.parent, want.parent);
    EXPECT_EQ(got->def.x, want.x);
    EXPECT_EQ(got->def.y, want.y);
    EXPECT_EQ(got->def.width, want.width);
    EXPECT_EQ(got->def.height, want.height);
    EXPECT_EQ(got->def.text, Text(want.text));
    EXPECT_EQ(got->font, want.font);
    EXPECT_EQ(got->tooltip, Text(want.tooltip));
    EXPECT_EQ(got->accessibleName, Text(want.name));
    EXPECT_EQ(got->labelFor, want.labelFor);
    // The count label is the one gadget marked as a status; for every other row the mark must be
    // absent.
    EXPECT_EQ(got->status, want.number == PackCountLabel);
    // Only the name field has an inner margin, 3 pixels at this scale; it grows with the display,
    // as the scaling tests below check.
    EXPECT_EQ(got->innerLeftMargin, want.number == NameField ? 3 : 0);
    // The window opens folded: the panel's rows and the version label below it are not shown.
    EXPECT_EQ(got->shown, want.parent != 0 || want.y < 125) << "shown";
  }
  EXPECT_FALSE(scripted::FindGadget(RememberPositionCheck)->checked);
}

// A length of the 96-dpi design on a screen of `dpi`, to the nearest pixel
// (halves up).
int AtDpi(int pixels, int dpi) { return (pixels * dpi + 48) / 96; }

// Places and sizes only; texts, fonts and names are compared once, at 96 dpi, in the test above.
// Each length is rounded by itself: at 120 dpi the action button's x of 222 becomes 278 (277.5)
// and its width of 147 becomes 184 (183.75), so its right edge is 462 although 369 scaled in one
// step would give 461.
TEST_F(MainWindowTest, EveryGadgetOfTheTableIsScaledAtEveryDpi) {
  for (int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    Restart();
    // Set before the window is built, because the build turns the table's lengths into pixels of
    // the screen it finds.
    Scripted().displayScale = dpi / 96.0;
    program.archive.packCountLabel = u"3 files";
    ASSERT_TRUE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));
    for (const ExpectedGadget& want : kTable) {
      SCOPED_TRACE("gadget " + std::to_string(want.number));
      const scripted::GadgetRecord* got = scripted::FindGadget(want.number);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->def.x, AtDpi(want.x, dpi));
      EXPECT_EQ(got->def.y, AtDpi(want.y, dpi));
      EXPECT_EQ(got->def.width, AtDpi(want.width, dpi));
      EXPECT_EQ(got->def.height, AtDpi(want.height, dpi));
    }
  }
}

// Checks the state right after the build, before any event is handled, and the order of the
// toolkit calls that led to it.
TEST_F(MainWindowTest, OpensHiddenWithFontsMenuShortcutsAndBounds) {
  ASSERT_TRUE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));
  const auto& state = Scripted();
  EXPECT_EQ(state.window.title, u"Quillbox ");
  EXPECT_FALSE(state.window.shown);
  EXPECT_TRUE(state.window.acceptsDrops);
  EXPECT_EQ(state.window.clientWidth, 380);
  // 125 is the folded height and also the smallest the user may choose; 314, the largest, is the
  // height with the whole panel open.
  EXPECT_EQ(state.window.clientHeight, 125);
  EXPECT_TRUE(state.window.boundsSet);
  EXPECT_EQ(state.window.minWidth, 380);
  EXPECT_EQ(state.window.minHeight, 125);
  EXPECT_EQ(state.window.maxHeight, 314);

  const scripted::FontRecord& normal = state.fonts[static_cast<int>(FontRole::kNormal)];
  const scripted::FontRecord& bold = state.fonts[static_cast<int>(FontRole::kBold)];
  const scripted::FontRecord& symbol = state.fonts[static_cast<int>(FontRole::kSymbol)];
  EXPECT_TRUE(normal.created && bold.created && symbol.created);
  EXPECT_EQ(normal.points, 8);
  EXPECT_FALSE(normal.bold);
  EXPECT_EQ(bold.points, 8);
  EXPECT_TRUE(bold.bold);
  EXPECT_EQ(symbol.points, 9);
  EXPECT_FALSE(symbol.bold);
  // The default font is the normal one before the first gadget exists.
  EXPECT_EQ(state.defaultFont, FontRole::kNormal);
  // The calls are logged in order, so a smaller index means an earlier call. Fonts come before the
  // window, and therefore before every gadget that uses them.
  EXPECT_LT(scripted::CallIndex("CreateFont 0"), scripted::CallIndex("OpenMainWindow"));
  // Gadget 3 is the first that is created and gadget 23 the last, so these two lines bracket the
  // whole table: drops are accepted before it, the size bounds are set after it.
  EXPECT_LT(scripted::CallIndex("AcceptDroppedFiles"), scripted::CallIndex("CreateGadget 3"));
  EXPECT_LT(scripted::CallIndex("CreateGadget 23"), scripted::CallIndex("SetClientSizeBounds"));

  ASSERT_NE(program.window.PlaceMenu, 0);
  const auto& menu = state.menus.at(program.window.PlaceMenu);
  // Fatal because the two lines below index the items.
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.items[0], (std::pair<int, Text>{9, u"Remove from list"}));
  EXPECT_EQ(menu.items[1], (std::pair<int, Text>{10, u"Open Explorer window"}));
  // A shortcut sends a number from the same range as the gadgets: 7 is the action button and
  // SettingsToggle is the fold toggle, so the key acts like a click on them. 8, for Escape,
  // belongs to no gadget of the table.
  EXPECT_EQ(state.shortcuts.at(toolkit::Key::kReturn), 7);
  EXPECT_EQ(state.shortcuts.at(toolkit::Key::kEscape), 8);
  EXPECT_EQ(state.shortcuts.at(toolkit::Key::kF4), SettingsToggle);
}

// The desktop names its file manager; the place menu item and the viewer
// option keep their numbers, so what is stored means the same on every system.
TEST_F(MainWindowTest, TheFileManagerIsCalledWhatTheDesktopCallsIt) {
  // The first wording goes to the place menu, the second to the viewer option. Both are in place
  // before the build, which creates the menu and the option with them.
  Scripted().fileManagerWords = {u"Open in file manager", u"&Files"};
  ASSERT_TRUE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));
  EXPECT_EQ(scripted::TextOf(ExplorerOption), u"&Files");
  const auto& menu = Scripted().menus.at(program.window.PlaceMenu);
  ASSERT_EQ(menu.items.size(), 2u);
  // The command number is the same one that goes with "Open Explorer window" in the test above;
  // only the words differ.
  EXPECT_EQ(menu.items[1], (std::pair<int, Text>{kExplorePlaceCommand, u"Open in file manager"}));
}

TEST_F(MainWindowTest, AWindowThatCannotOpenGivesFalseAndNoGadgets) {
  // Makes the scripted toolkit refuse the window. The build must then stop before the first
  // gadget, since there is nothing to put it in, and leave the window marked as not open.
  Scripted().failOpenWindow = true;
  EXPECT_FALSE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));
  EXPECT_TRUE(Scripted().creationOrder.empty());
  EXPECT_FALSE(program.window.open);
}

// The outer size is the client's 380 x 125 plus a frame of 16 x 39. On 1920 x 1080 that gives
// (1920 - 396) / 2 = 762 and (1080 - 164) / 2 = 458. On a screen of 300 x 100 the plain formula
// would give -48 and -32; limiting the size to the screen first gives 0 and 0.
TEST_F(MainWindowTest, CentresOnThePrimaryScreen) {
  struct Case {
    toolkit::Size screen;
    toolkit::Point expected;
  };
  // Outer size 396 x 164 with the scripted frame.
  const Case cases[] = {
      {{1920, 1080}, {762, 458}},
      {{1921, 1081}, {762, 458}},  // integer division
      {{300, 100}, {0, 0}},        // larger than the screen: limited to it first
      {{396, 164}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
    Restart();
    // The position is worked out during the build, so the screen's size has to be known before it.
    Scripted().screen = c.screen;
    ASSERT_TRUE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));
    EXPECT_EQ(Scripted().window.outerPosition.x, c.expected.x);
    EXPECT_EQ(Scripted().window.outerPosition.y, c.expected.y);
  }
}

TEST_F(MainWindowTest, LayoutStretchesTheRowsToTheWidth) {
  struct Case {
    int dpi;
    int width;
    // All in pixels of the screen, not of the 96-dpi design. locateX is measured from the panel's
    // left edge, like every x of a gadget inside a panel.
    int combo, nameWidth, pickerX, actionX, actionWidth, panelWidth, locateX;
  };
  // At 96 dpi the list is the width less 85, and half of that is shared out below it. For 380:
  // 295, half 147, so the name field is 147 - 25 = 122 wide, the picker starts at 147 + 50 = 197
  // and the action at 147 + 75 = 222, 147 wide. Panels take the width less 20, and the locate
  // buttons sit at the width less 42. At 120 dpi each distance is scaled first: 475 - 106 = 369,
  // half 184, 184 - 31 = 153.
  const Case cases[] = {
      {96, 380, 295, 122, 197, 222, 147, 360, 338},
      {96, 381, 296, 123, 198, 223, 148, 361, 339},  // odd extra pixel: the half is rounded down
      {96, 500, 415, 182, 257, 282, 207, 480, 458},
      {96, 1000, 915, 432, 507, 532, 457, 980, 958},
      // The design's distances scaled one by one.
      {120, 475, 369, 153, 247, 278, 184, 450, 422},
      {144, 570, 442, 183, 296, 334, 221, 540, 507},
      {144, 571, 443, 183, 296, 334, 221, 541, 508},
      {192, 760, 590, 245, 395, 445, 295, 720, 676},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, width " + std::to_string(c.width));
    Restart();
    Scripted().displayScale = c.dpi / 96.0;
    ASSERT_TRUE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));
    // The width is written straight into the scripted window, with no resize event, so the changes
    // seen below come from the call to LayoutGadgets alone.
    Scripted().window.clientWidth = c.width;
    LayoutGadgets(program.window);
    const auto def = [](int gadget) { return scripted::FindGadget(gadget)->def; };
    const auto at = [&](int pixels) { return AtDpi(pixels, c.dpi); };
    EXPECT_EQ(def(PlacesCombo).x, at(75));
    EXPECT_EQ(def(PlacesCombo).width, c.combo);
    EXPECT_EQ(def(PlacesCombo).height, at(24));
    EXPECT_EQ(def(NameField).x, at(75));
    EXPECT_EQ(def(NameField).width, c.nameWidth);
    EXPECT_EQ(def(PickerButton).x, c.pickerX);
    EXPECT_EQ(def(PickerButton).width, at(20));
    EXPECT_EQ(def(ActionButton).x, c.actionX);
    EXPECT_EQ(def(ActionButton).width, c.actionWidth);
    // The four panels and the version label share one rule: 10 from the left edge, 10 from the
    // right.
    for (int gadget : {CommandPanel, ViewerPanel, PackOptionsPanel, PositionPanel, VersionLabel}) {
      EXPECT_EQ(def(gadget).x, at(10)) << gadget;
      EXPECT_EQ(def(gadget).width, c.panelWidth) << gadget;
    }
    // The buttons keep their size and follow the panel's right edge, 2 pixels inside it at 96 dpi:
    // 360 - 338 - 20.
    for (int gadget : {LocatePackerButton, LocateViewerButton}) {
      EXPECT_EQ(def(gadget).x, c.locateX) << gadget;
      EXPECT_EQ(def(gadget).width, at(20)) << gadget;
    }
    // Nothing moves vertically, and the other gadgets stay as built.
    EXPECT_EQ(def(ActionButton).y, at(68));
    EXPECT_EQ(def(LocatePackerButton).y, at(3));
    EXPECT_EQ(def(PlaceButton).width, at(60));
    EXPECT_EQ(def(KeepCheck).width, at(147));
    EXPECT_EQ(def(PackCountLabel).width, at(141));
    EXPECT_EQ(def(CommandText).width, at(265));
    EXPECT_EQ(def(RememberPositionCheck).width, at(330));
  }
}

// The window counts as expanded from a height of 136 on. A user may leave it at any height between
// the two ends, and the toggle then goes to one end: at 135 it still opens the panel, at 136 it
// closes it.
TEST_F(MainWindowTest, ToggleFoldsAndUnfoldsAtTheThreshold) {
  struct Case {
    int height;
    const char16_t* glyphBefore;
    int heightAfter;
    const char16_t* glyphAfter;
    const char16_t* nameAfter;
  };
  const Case cases[] = {
      {125, toolkit::kGlyphDown, 314, toolkit::kGlyphUp, u"Hide settings"},
      {135, toolkit::kGlyphDown, 314, toolkit::kGlyphUp, u"Hide settings"},
      {136, toolkit::kGlyphUp, 125, toolkit::kGlyphDown, u"Show settings"},
      {314, toolkit::kGlyphUp, 125, toolkit::kGlyphDown, u"Show settings"},
  };
  // One window serves all the cases, because each sets its own height before anything is checked.
  ASSERT_TRUE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height));
    Scripted().window.clientHeight = c.height;
    // The height was set without a resize event, so the glyph has to be brought up to date by hand
    // before it is compared.
    UpdateSettingsToggle(program.window);
    EXPECT_EQ(scripted::TextOf(SettingsToggle), c.glyphBefore);
    ToggleSettingsPanel(program.window);
    EXPECT_EQ(Scripted().window.clientHeight, c.heightAfter);
    EXPECT_EQ(scripted::TextOf(SettingsToggle), c.glyphAfter);
    EXPECT_EQ(scripted::FindGadget(SettingsToggle)->accessibleName, c.nameAfter);
    // Folding changes the height alone.
    EXPECT_EQ(Scripted().window.clientWidth, 380);
  }
}

// The user drags the window onto a screen of another scale; the system has
// scaled the window's size, to a pixel or so.
TEST_F(MainWindowTest, OnAScreenOfAnotherScaleTheWindowIsBuiltAnewAtThatScale) {
  struct Case {
    // Whether the panel is opened before the window moves, so that both heights are seen to
    // survive the change of scale.
    bool expanded;
    int dpi;
    int width, height;  // the client size once the program has followed
    int combo;          // laid out for that width
    const char16_t* glyph;
  };
  // From a 96-dpi screen, 381 x 125 or 381 x 314.
  const Case cases[] = {
      {false, 144, 571, 188, 443, toolkit::kGlyphDown},  // the system's 187 snaps to the collapsed height
      {true, 120, 476, 393, 370, toolkit::kGlyphUp},     // the system's 392 snaps to the expanded height
      {false, 96, 381, 125, 296, toolkit::kGlyphDown},   // no other scale: nothing is built again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi" + (c.expanded ? ", expanded" : ""));
    Restart();
    // 381 is one more than the table's width, so the stretched gadgets differ from their rows.
    // KeepPos=1 makes the window remember its place, which the end of the test reads back.
    WriteSettings(SettingsFile(), "[Main]\r\nWidth=381\r\nKeepPos=1\r\nWinX=100\r\nWinY=50\r\n");
    // The steps given to Then wait in a queue until Run and are taken in order, so the panel is
    // open by the time the window moves.
    if (c.expanded) scripted::Then([] { scripted::UserClicks(SettingsToggle); });
    std::vector<std::string> callsBefore;
    scripted::Then([&] {
      // Copied right before the move, so that the calls made while the window was first built can
      // be left out of the count below.
      callsBefore = Scripted().calls;
      // A negative y is a valid place, on a screen that reaches above the primary one, and must
      // come back from the settings with its sign.
      scripted::UserMovesToScreen({2000, -30}, c.dpi / 96.0);
    });
    // A step of its own, so that the program has handled the move before anything is checked.
    scripted::Then([&] {
      const scripted::State& state = Scripted();
      EXPECT_EQ(state.window.clientWidth, c.width);
      EXPECT_EQ(state.window.clientHeight, c.height);
      EXPECT_EQ(state.window.minWidth, AtDpi(380, c.dpi));
      EXPECT_EQ(state.window.minHeight, AtDpi(125, c.dpi));
      EXPECT_EQ(state.window.maxHeight, AtDpi(314, c.dpi));
      EXPECT_EQ(scripted::FindGadget(PlacesCombo)->def.width, c.combo);
      EXPECT_EQ(scripted::TextOf(SettingsToggle), c.glyph);
      EXPECT_EQ(scripted::FindGadget(NameField)->innerLeftMargin, AtDpi(3, c.dpi));
      // The gadgets that the layout leaves alone are those of the table at the new scale.
      for (const ExpectedGadget& want : kTable) {
        // These gadgets get their place or width from LayoutGadgets. At 381 design pixels they no
        // longer match rows written for 380, so the loop passes over them; the list's width is
        // checked above. A gadget that LayoutGadgets starts to move has to be added here.
        if (want.number == PlacesCombo || want.number == NameField || want.number == PickerButton ||
            want.number == ActionButton || want.number == LocatePackerButton || want.number == LocateViewerButton ||
            want.number == CommandPanel || want.number == ViewerPanel || want.number == PackOptionsPanel ||
            want.number == PositionPanel || want.number == VersionLabel) {
          continue;
        }
        SCOPED_TRACE("gadget " + std::to_string(want.number));
        const toolkit::GadgetSpec& got = scripted::FindGadget(want.number)->def;
        EXPECT_EQ(got.x, AtDpi(want.x, c.dpi));
        EXPECT_EQ(got.y, AtDpi(want.y, c.dpi));
        EXPECT_EQ(got.width, AtDpi(want.width, c.dpi));
        EXPECT_EQ(got.height, AtDpi(want.height, c.dpi));
      }
      // The three fonts are made again, for the new screen's dots per inch.
      const std::vector<std::string> after(state.calls.begin() + static_cast<std::ptrdiff_t>(callsBefore.size()),
                                           state.calls.end());
      for (const char* font : {"CreateFont 0", "CreateFont 1", "CreateFont 2"}) {
        // Exactly one creation of each font after the move, and none where the scale stayed the
        // same, which shows that nothing was built again there.
        EXPECT_EQ(std::count(after.begin(), after.end(), font), c.dpi == 96 ? 0 : 1) << font;
      }
      // Closes the window and so lets Run return; it has to be the last thing the last step does.
      scripted::UserPresses(toolkit::Key::kEscape);
    });
    // All the steps above run inside this call, so the locals they hold by reference are still
    // alive.
    EXPECT_EQ(Run(), 0);
    // The width in 96-dpi pixels, the place in the screen's own.
    EXPECT_EQ(SettingsValue(SettingsFile(), "Main", "Width"), "381");
    // Unlike the width, the position is not divided by the scale: 2000 is stored as 2000 at 144
    // dpi too.
    EXPECT_EQ(SettingsValue(SettingsFile(), "Main", "WinX"), "2000");
    EXPECT_EQ(SettingsValue(SettingsFile(), "Main", "WinY"), "-30");
  }
}

// On a display with larger text every length of the table grows by one
// factor; the width stored in the settings stays in 96-dpi pixels.
TEST_F(MainWindowTest, TheLayoutScalesWithTheDisplay) {
  struct Case {
    double scale;
    // clientHeight is the folded height and is checked against the minimum height as well, so
    // there is no field of its own for that.
    int clientWidth, clientHeight, minWidth, maxHeight, margin;
    toolkit::GadgetSpec action;  // the action button as created
  };
  // Halves round up: at 1.5 the folded height 187.5 becomes 188 and the margin 4.5 becomes 5; at
  // 1.25 the largest height 392.5 becomes 393.
  const Case cases[] = {
      {1.0, 380, 125, 380, 314, 3, {ActionButton, GadgetKind::kButton, 0, 222, 68, 147, 24, u""}},
      {1.25, 475, 156, 475, 393, 4, {ActionButton, GadgetKind::kButton, 0, 278, 85, 184, 30, u""}},
      {1.5, 570, 188, 570, 471, 5, {ActionButton, GadgetKind::kButton, 0, 333, 102, 221, 36, u""}},
      {2.0, 760, 250, 760, 628, 6, {ActionButton, GadgetKind::kButton, 0, 444, 136, 294, 48, u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    Restart();
    Scripted().displayScale = c.scale;
    ASSERT_TRUE(BuildMainWindow(program.window, program.settings, program.archive.packCountLabel));
    const auto& window = Scripted().window;
    EXPECT_EQ(window.clientWidth, c.clientWidth);
    EXPECT_EQ(window.clientHeight, c.clientHeight);
    EXPECT_EQ(window.minWidth, c.minWidth);
    EXPECT_EQ(window.minHeight, c.clientHeight);
    EXPECT_EQ(window.maxHeight, c.maxHeight);
    EXPECT_EQ(scripted::FindGadget(NameField)->innerLeftMargin, c.margin);
    const toolkit::GadgetSpec& action = scripted::FindGadget(ActionButton)->def;
    EXPECT_EQ(action.x, c.action.x);
    EXPECT_EQ(action.y, c.action.y);
    EXPECT_EQ(action.width, c.action.width);
    EXPECT_EQ(action.height, c.action.height);

    // Laid out for the width it opened with, every gadget stays within a
    // pixel of where it was created (the formulas round once more).
    std::map<int, toolkit::GadgetSpec> created;
    // Copies of the specs, taken before LayoutGadgets changes the records in place.
    for (const auto& [number, record] : Scripted().gadgets) created[number] = record.def;
    LayoutGadgets(program.window);
    for (const auto& [number, record] : Scripted().gadgets) {
      SCOPED_TRACE("gadget " + std::to_string(number));
      // At 1.25 the picker is created at x 246 (197 scaled), while the layout adds two rounded
      // lengths, 184 + 63 = 247. Vertical values are not computed again and have to match exactly.
      EXPECT_LE(std::abs(record.def.x - created[number].x), 1);
      EXPECT_LE(std::abs(record.def.width - created[number].width), 1);
      EXPECT_EQ(record.def.y, created[number].y);
      EXPECT_EQ(record.def.height, created[number].height);
    }

    // The fold: at the scaled threshold, to the scaled heights.
    Scripted().window.clientHeight = ScalePixels(kExpandedFromHeight, c.scale) - 1;
    // One pixel below the scaled threshold still counts as folded, so this opens the panel; at the
    // threshold itself, the second call closes it.
    ToggleSettingsPanel(program.window);
    EXPECT_EQ(Scripted().window.clientHeight, c.maxHeight);
    EXPECT_EQ(scripted::TextOf(SettingsToggle), Text(toolkit::kGlyphUp));
    Scripted().window.clientHeight = ScalePixels(kExpandedFromHeight, c.scale);
    ToggleSettingsPanel(program.window);
    EXPECT_EQ(Scripted().window.clientHeight, c.clientHeight);
    EXPECT_EQ(scripted::TextOf(SettingsToggle), Text(toolkit::kGlyphDown));
  }
}

// The width is multiplied by the scale on opening and divided by it on closing, rounded both
// times: 381 at 1.5 opens at 572 (571.5), and 572 / 1.5 = 381.3 is stored as 381 again. Were the
// screen's pixels stored, the window would grow with each start. A stored 300 is taken as it is,
// although the bounds ask for at least 380.
TEST_F(MainWindowTest, TheStoredWidthIsInPixelsAt96DpiAndComesBackUnchanged) {
  struct Case {
    double scale;
    int stored, clientWidth;
  };
  const Case cases[] = {
      {1.0, 300, 300}, {1.25, 300, 375}, {1.5, 381, 572}, {2.0, 512, 1024}, {1.25, 999, 1249},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + ", Width " + std::to_string(c.stored));
    Restart();
    Scripted().displayScale = c.scale;
    WriteSettings(SettingsFile(), "[Main]\r\nWidth=" + std::to_string(c.stored) + "\r\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(Scripted().window.clientWidth, c.clientWidth);
    // Shutting down stores the settings, so the file is read only after it.
    ShutDown(program);
    EXPECT_EQ(SettingsValue(SettingsFile(), "Main", "Width"), std::to_string(c.stored));
  }
}

// The client size is scaled but the frame is not. At 1.5 the window is 450 + 16 = 466 wide and 188
// + 39 = 227 high, which on 1920 x 1080 gives (1920 - 466) / 2 = 727 and (1080 - 227) / 2 = 426.
TEST_F(MainWindowTest, CentringCountsTheScaledWindow) {
  // 300 x 125 at 96 dpi; the scripted frame adds 16 x 39.
  const struct {
    double scale;
    toolkit::Point expected;
  } cases[] = {{1.0, {802, 458}}, {1.5, {727, 426}}, {2.0, {652, 395}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    Restart();
    Scripted().displayScale = c.scale;
    WriteSettings(SettingsFile(), "[Main]\r\nWidth=300\r\n");
    // Started as a whole rather than just built, so that the width comes from the settings file.
    // The file has no KeepPos, so the window is centred.
    ASSERT_TRUE(Start());
    EXPECT_EQ(Scripted().window.outerPosition.x, c.expected.x);
    EXPECT_EQ(Scripted().window.outerPosition.y, c.expected.y);
  }
}

}  // namespace
}  // namespace quillbox
