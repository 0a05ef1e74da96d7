// The window by keyboard alone: the Tab order with the settings panel folded
// and open, the toggle's shortcut and its name, and the menus that Shift+F10
// or the Menu key open.
#include <gtest/gtest.h>

#include <vector>

#include "frame/event_loop.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"
#include "window/main_window.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::ProgramTest;
using toolkit::Key;

class KeyboardTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // With a packer found the window opens folded.
    Packer().UseRealSevenZip();
    WriteSettings(SettingsFile(), "[MRU]\nmru1=" + scratch + "\n");
  }

  // Runs the events queued so far, then hands the window back to the test.
  void Settle() {
    scripted::Then([] {});
    while (!Scripted().ownQueue.Empty() || !Scripted().systemQueue.Empty()) HandleEvent(program, toolkit::WaitEvent());
  }

  std::vector<int> TabStops() {
    std::vector<int> stops;
    const int first = Scripted().focus;
    for (int step = 0; step < 30; ++step) {
      scripted::UserPressesTab();
      if (Scripted().focus == first) break;
      stops.push_back(Scripted().focus);
    }
    return stops;
  }

  const scripted::MenuRecord& PlaceMenu() { return Scripted().menus.at(program.window.PlaceMenu); }
};

// Folded, Tab never reaches a gadget below the window's edge, so nothing
// there can be changed unseen; F4 opens the panel and its gadgets follow in
// creation order, and closes it again.
TEST_F(KeyboardTest, FoldedTheTabOrderHoldsOnlyWhatIsSeenAndF4OpensAndClosesThePanel) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Scripted().window.clientHeight, 125);
  Settle();
  ASSERT_EQ(Scripted().focus, NameField);
  // The name ".zip" cannot be acted on, the place holds no archive to pick
  // and is kept: the action button, the picker and the check box rest.
  const std::vector<int> folded = {SettingsToggle, PlaceButton, PlacesCombo};
  EXPECT_EQ(TabStops(), folded);
  EXPECT_EQ(scripted::FindGadget(SettingsToggle)->accessibleName, u"Show settings");

  scripted::UserPresses(Key::kF4);
  Settle();
  EXPECT_EQ(Scripted().window.clientHeight, kExpandedHeight);
  EXPECT_EQ(scripted::FindGadget(SettingsToggle)->accessibleName, u"Hide settings");
  // The packer is found, so its locate button rests; no other viewer is
  // chosen, so that option rests too.
  const std::vector<int> open = {SettingsToggle,        DefaultOption,   ExplorerOption,
                                 LocateViewerButton,    OnePerItemCheck, ItemsFolderCheck,
                                 RememberPositionCheck, PlaceButton,     PlacesCombo};
  EXPECT_EQ(TabStops(), open);

  scripted::UserPresses(Key::kF4);
  Settle();
  EXPECT_EQ(Scripted().window.clientHeight, 125);
  EXPECT_EQ(TabStops(), folded);
}

// The rows show as the user drags the lower edge down: each once it lies
// wholly inside the window.
TEST_F(KeyboardTest, EachRowOfThePanelIsShownOnceWhollyInside) {
  ASSERT_TRUE(Start());
  struct Case {
    int height;
    bool command, viewer, options, position, version;
  };
  const Case cases[] = {
      {125, false, false, false, false, false}, {159, false, false, false, false, false},
      {160, true, false, false, false, false},  {189, true, true, false, false, false},
      {245, true, true, true, false, false},    {277, true, true, true, true, false},
      {314, true, true, true, true, true},      {188, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height));
    scripted::UserResizes(380, c.height);
    Settle();
    EXPECT_EQ(toolkit::IsGadgetShown(CommandPanel), c.command);
    EXPECT_EQ(toolkit::IsGadgetShown(ViewerPanel), c.viewer);
    EXPECT_EQ(toolkit::IsGadgetShown(PackOptionsPanel), c.options);
    EXPECT_EQ(toolkit::IsGadgetShown(PositionPanel), c.position);
    EXPECT_EQ(toolkit::IsGadgetShown(VersionLabel), c.version);
  }
}

// The focus does not stay on a gadget that folding hides: it goes to the
// toggle, where Return (or Space) opens the panel again rather than pack.
TEST_F(KeyboardTest, FoldingMovesTheFocusOutOfThePanelAndReturnOnTheTogglePressesIt) {
  ASSERT_TRUE(Start());
  scripted::UserPresses(Key::kF4);
  Settle();
  scripted::UserFocuses(ExplorerOption);
  scripted::UserPresses(Key::kF4);
  Settle();
  EXPECT_EQ(Scripted().focus, SettingsToggle);
  EXPECT_FALSE(toolkit::IsGadgetShown(ViewerPanel));

  scripted::UserTypes(NameField, u"new.zip");
  Settle();
  scripted::UserFocuses(SettingsToggle);
  scripted::UserPresses(Key::kReturn);
  Settle();
  EXPECT_EQ(Scripted().window.clientHeight, kExpandedHeight);
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_FALSE(Exists(scratch + "new.zip"));
}

// Shift+F10 or the Menu key opens the menu of the gadget with the focus:
// the place menu below the list, with the focus back on the list after it,
// or the archive picker on the name field; elsewhere nothing.
TEST_F(KeyboardTest, TheMenuKeyOpensThePlaceMenuOnTheListAndThePickerOnTheName) {
  WriteFile(scratch + "old.zip", "PK");
  ASSERT_TRUE(Start());
  Settle();
  for (int gadget : {ActionButton, PlaceButton, KeepCheck}) {
    scripted::UserFocuses(gadget);
    scripted::UserPressesMenuKey();
    Settle();
  }
  EXPECT_EQ(PlaceMenu().timesShown, 0);
  EXPECT_EQ(program.window.PickerMenu, 0);

  scripted::UserFocuses(PlacesCombo);
  scripted::UserPressesMenuKey();
  Settle();
  EXPECT_EQ(PlaceMenu().timesShown, 1);
  const toolkit::Rect combo = toolkit::GadgetScreenRect(PlacesCombo);
  EXPECT_EQ(PlaceMenu().shownAt.x, combo.left);
  EXPECT_EQ(PlaceMenu().shownAt.y, combo.bottom);
  EXPECT_EQ(Scripted().focus, PlacesCombo);

  scripted::UserFocuses(NameField);
  scripted::UserPressesMenuKey();
  Settle();
  ASSERT_NE(program.window.PickerMenu, 0);
  const scripted::MenuRecord& picker = Scripted().menus.at(program.window.PickerMenu);
  EXPECT_EQ(picker.timesShown, 1);
  ASSERT_EQ(picker.items.size(), 1u);
  EXPECT_EQ(picker.items[0].second, u"old.zip");
  EXPECT_EQ(Scripted().focus, NameField);
}

}  // namespace
}  // namespace quillbox
