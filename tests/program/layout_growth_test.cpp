// The window in a language whose texts are longer than the gadget table's:
// the gadgets grow by what the toolkit measures, their neighbours move, the
// window is at least as wide as the widest row; in English nothing is
// measured and every gadget stays where the table puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/system.h"
#include "program/window_fixture.h"
#include "scripted/scripted_toolkit.h"
#include "text/translation.h"
#include "window/main_window.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::WindowTest;

class GrownWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    sys::UseLanguage(Text());
    WindowTest::TearDown();
  }

  // In the pseudo-language the place button's caption needs 90 pixels, the
  // viewer row's caption 110, the count text of one item 161, and the
  // action's "Create in .." 30 more than in English; every other text fits.
  void MeasureLongerTexts() {
    sys::UseLanguage(u"en@pseudo");
    const Text place = Tr("&Place"), openWith = Tr("Open with:"), createIn = FormatText(Tr("Create in ..%s"), {});
    const Text count = FormatText(TrPlural("%d items in packing list", "%d items in packing list", 1), {u"1"});
    sys::UseLanguage(Text());
    Scripted().textWidthRule = [=](toolkit::GadgetKind, toolkit::FontRole, const Text& text) {
      if (text == place) return 90;
      if (text == openWith) return 110;
      if (text == count) return 161;
      if (text == createIn) return 50;
      if (text == u"Create in ..") return 20;
      return 10;
    };
    WriteFile(scratch + "item.txt", "item");
    SetParameters({TextFromUtf8(scratch + "item.txt")});
  }

  static void ExpectBox(int gadget, int x, int y, int width, int height) {
    SCOPED_TRACE("gadget " + std::to_string(gadget));
    const toolkit::GadgetSpec& box = scripted::FindGadget(gadget)->def;
    EXPECT_EQ(box.x, x);
    EXPECT_EQ(box.y, y);
    EXPECT_EQ(box.width, width);
    EXPECT_EQ(box.height, height);
  }
};

TEST_F(GrownWindowTest, LongerTextsGrowTheirGadgetsMoveTheirNeighboursAndWidenTheWindow) {
  // The place button lacks 30 pixels, the count text 20 and the action 30:
  // the name row needs 80 more than its 379 pixels of the table (where 295
  // splits into halves of 147), the viewer row only 380 + 40; at that width
  // the name row's halves are the table's again.
  const struct {
    double scale;
    int (*px)(int);
  } cases[] = {
      {1.0, [](int pixels) { return pixels; }},
      {1.5, [](int pixels) { return ScalePixels(pixels, 1.5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    Restart();
    MeasureLongerTexts();
    Scripted().displayScale = c.scale;
    StartWith("[Main]\r\nLanguage=en@pseudo\r\n");
    const auto px = c.px;
    EXPECT_EQ(Scripted().window.minWidth, px(459));
    EXPECT_EQ(Scripted().window.clientWidth, px(459));
    // The left column, both its gadgets as wide as the place button needs.
    ExpectBox(PlaceButton, px(10), px(15), px(90), px(24));
    ExpectBox(NameCaption, px(10), px(71), px(90), px(22));
    // The right-hand column moved by 30, the list still ending 10 before the edge.
    ExpectBox(PlacesCombo, px(105), px(15), px(459) - px(115), px(24));
    ExpectBox(KeepCheck, px(105), px(40), px(147), px(22));
    // The name field 20 wider over the count text, the action 30 wider.
    const int half = (px(459) - px(165)) / 2;
    ExpectBox(NameField, px(105), px(68), half - px(25) + px(20), px(24));
    ExpectBox(PickerButton, half + px(100), px(68), px(20), px(24));
    ExpectBox(ActionButton, half + px(125), px(68), half + px(30), px(24));
    ExpectBox(PackCountLabel, px(105), px(96), px(161), px(20));
    // The viewer row: the caption 40 wider, the options 40 to the right, the
    // locate button at the panel's right edge.
    ExpectBox(OpenWithCaption, px(10), px(8), px(110), px(22));
    ExpectBox(DefaultOption, px(135), px(5), px(70), px(22));
    ExpectBox(ExplorerOption, px(210), px(5), px(70), px(22));
    ExpectBox(OtherOption, px(285), px(5), px(70), px(22));
    ExpectBox(LocateViewerButton, px(459) - px(42), px(5), px(20), px(22));
    ExpectBox(ViewerPanel, px(10), px(161), px(459) - px(20), px(28));
    // Rows whose texts fit stay as the table has them.
    ExpectBox(CommandCaption, px(10), px(7), px(90), px(20));
    ExpectBox(LocatePackerButton, px(459) - px(42), px(3), px(20), px(22));
    ExpectBox(OnePerItemCheck, px(10), px(3), px(150), px(22));
    ExpectBox(ItemsFolderCheck, px(170), px(3), px(180), px(22));
  }
}

TEST_F(GrownWindowTest, TheWindowOpensAtLeastAsWideAsItsTextsNeedAndKeepsTheWidthTheUserLeft) {
  const struct {
    int storedWidth;
    int opened;
  } cases[] = {{300, 459}, {458, 459}, {459, 459}, {500, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.storedWidth));
    Restart();
    MeasureLongerTexts();
    WriteSettings(SettingsFile(), "[Main]\r\nLanguage=en@pseudo\r\nWidth=" + std::to_string(c.storedWidth) + "\r\n");
    scripted::Then([&c] {
      EXPECT_EQ(Scripted().window.clientWidth, c.opened);
      EXPECT_EQ(Scripted().window.minWidth, 459);
      scripted::UserClicks(SettingsToggle);
    });
    // Folding keeps its heights; the width stored is the one the user left.
    scripted::Then([] {
      EXPECT_EQ(Scripted().window.clientHeight, kExpandedHeight);
      scripted::UserResizes(475, kExpandedHeight);
    });
    scripted::Then([] {
      EXPECT_EQ(scripted::FindGadget(LocateViewerButton)->def.x, 475 - 42);
      scripted::UserPresses(toolkit::Key::kEscape);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(SettingsValue(SettingsFile(), "Main", "Width"), "475");
  }
}

TEST_F(GrownWindowTest, OnAScreenOfAnotherScaleTheTextsAreMeasuredAgainAndTheGrownLayoutScaled) {
  MeasureLongerTexts();
  WriteSettings(SettingsFile(), "[Main]\r\nLanguage=en@pseudo\r\n");
  std::size_t measuredBefore = 0;
  scripted::Then([&] {
    measuredBefore = std::ranges::count(Scripted().calls, std::string("TextWidthNeeded"));
    scripted::UserMovesToScreen({100, 100}, 1.5);
  });
  scripted::Then([&] {
    // Every text once more, in the fonts made for the new screen.
    EXPECT_EQ(std::ranges::count(Scripted().calls, std::string("TextWidthNeeded")), 2 * measuredBefore);
    const auto px = [](int pixels) { return ScalePixels(pixels, 1.5); };
    EXPECT_EQ(Scripted().window.minWidth, px(459));
    ExpectBox(PlaceButton, px(10), px(15), px(90), px(24));
    ExpectBox(KeepCheck, px(105), px(40), px(147), px(22));
    ExpectBox(OpenWithCaption, px(10), px(8), px(110), px(22));
    ExpectBox(DefaultOption, px(135), px(5), px(70), px(22));
    ExpectBox(PackCountLabel, px(105), px(96), px(161), px(20));
    scripted::UserPresses(toolkit::Key::kEscape);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(GrownWindowTest, InEnglishNothingIsMeasuredAndTheTableHolds) {
  MeasureLongerTexts();
  StartWith("[Main]\r\nWidth=380\r\n");
  EXPECT_FALSE(scripted::HasCall("TextWidthNeeded"));
  EXPECT_EQ(Scripted().window.minWidth, 380);
  for (const GadgetRow& row : MainWindowGadgets()) ExpectBox(row.number, row.x, row.y, row.width, row.height);
}

}  // namespace
}  // namespace quillbox
