// The name row: the action button's caption and state for each kind of name,
// the archive picker, and picking a name from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/window_fixture.h"
#include "platform/system.h"
#include "window/name_action.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::WindowTest;

class NameActionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    StartWith("");
  }
  void Show(const std::string& place, const std::string& name, int packCount = 0) {
    program.places.CurrentPlace = TextFromUtf8(place);
    program.archive.PackCount = packCount;
    toolkit::SetGadgetText(NameField, TextFromUtf8(name));
    UpdateAction(program.window, program.places, program.archive.PackCount);
  }
};

TEST_F(NameActionTest, CaptionAndStateForEachName) {
  const std::string desk = Folder("Desk");
  File("Desk/old.zip");
  File("Desk/report.zip");
  File("Desk/Pics.7z");
  Folder("Desk/folder.zip");
  const std::string bare = scratch + "Desk";  // a place from a hand-edited file
  struct Case {
    std::string place;
    std::string name;
    int packCount;
    std::string caption;
    int state;
  } cases[] = {
      {desk, ".zip", 0, "Create/Open", 0},
      {desk, "new.zip", 0, "Create in ..Desk", 5},
      {desk, "new.zip", 2, "Create in ..Desk", 5},
      {desk, "New.ZIP", 0, "Create in ..Desk", 5},
      {desk, "new.7z", 0, "Create in ..Desk", 5},
      {desk, "old.zip", 0, "Open", 3},
      {desk, "old.zip", 2, "Open && add", 3},
      {desk, "Pics.7z", 1, "Open && add", 3},
      {desk, "report", 0, "Create/Open", 0},
      {desk, "report.", 0, "Create/Open", 0},
      {desk, "report.txt", 0, "Create/Open", 0},
      {desk, "", 0, "Create/Open", 0},
      // Spaces stay: the leading one names another file, the trailing one
      // spoils the extension, and " .zip" no longer begins with a dot.
      {desk, " report.zip", 0, "Create in ..Desk", 5},
      {desk, "report.zip ", 0, "Create/Open", 0},
      {desk, " .zip", 0, "Create in ..Desk", 5},
      {desk, "a:b.zip", 0, "Create/Open", 0},
      {desk, "a*b.zip", 0, "Create/Open", 0},
      {desk, "a\tb.zip", 0, "Create/Open", 0},
      {desk, "sub/x.zip", 0, "Create/Open", 0},
      {desk, "folder.zip", 0, "Create/Open", 0},
      {bare, "old.zip", 0, "Open", 3},
      {bare, "new.zip", 0, "Create in ..Desk", 5},
      {"/", "quillbox-nothing-here.zip", 0, "Create", 5},
      {"C:\\", "quillbox-nothing-here.zip", 0, "Create in ..C:", 5},
      {"C:\\Users\\Ann\\Desktop\\", "quillbox-nothing-here.zip", 0, "Create in ..Desktop", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + c.place + ", name [" + c.name + "]");
    Show(c.place, c.name, c.packCount);
    EXPECT_EQ(TextOf(ActionButton), c.caption);
    EXPECT_EQ(static_cast<int>(program.window.ActionState), c.state);
    EXPECT_EQ(Enabled(ActionButton), c.state != 0);
  }
}

TEST_F(NameActionTest, TheCaptionFollowsAnArchiveThatAppears) {
  const std::string desk = Folder("Desk");
  Show(desk, "later.zip");
  EXPECT_EQ(TextOf(ActionButton), "Create in ..Desk");
  File("Desk/later.zip");
  // Focusing the name field asks for an update though the text is the same.
  scripted::UserFocuses(PlaceButton);
  scripted::UserFocuses(NameField);
  Handle();
  EXPECT_EQ(TextOf(ActionButton), "Open");
}

TEST_F(NameActionTest, ThePickerListsTheArchivesOfThePlaceInTheSystemsOrder) {
  const std::string desk = Folder("Desk");
  for (const char* name : {"b.zip", "A.ZIP", "c.7z", "x&y.zip", "notes.txt", "zip"}) File(std::string("Desk/") + name);
  Folder("Desk/folder.zip");
  program.places.CurrentPlace = TextFromUtf8(desk);
  toolkit::SetGadgetText(NameField, u" .zip ");
  ShowArchivePicker(program.window, program.places);

  std::vector<std::pair<int, Text>> expected;
  for (const sys::FolderEntry& entry : sys::ListFolder(program.places.CurrentPlace, u"*zip")) {
    if (!entry.folder) expected.emplace_back(24 + static_cast<int>(expected.size()), entry.name);
  }
  ASSERT_EQ(expected.size(), 4u);  // b.zip, A.ZIP, x&y.zip and zip
  const toolkit::MenuHandle first = program.window.PickerMenu;
  ASSERT_NE(first, 0);
  const scripted::MenuRecord& menu = Scripted().menus[first];
  EXPECT_EQ(menu.items, expected);
  EXPECT_EQ(menu.timesShown, 1);
  const toolkit::Point corner = toolkit::ClientToScreen(NameField, {10, 10});
  EXPECT_EQ(menu.shownAt.x, corner.x);
  EXPECT_EQ(menu.shownAt.y, corner.y);

  // Each showing builds the menu anew; a pattern that matches nothing still shows it.
  toolkit::SetGadgetText(NameField, u"nothing");
  ShowArchivePicker(program.window, program.places);
  EXPECT_TRUE(Scripted().menus[first].destroyed);
  EXPECT_NE(program.window.PickerMenu, first);
  EXPECT_TRUE(Scripted().menus[program.window.PickerMenu].items.empty());
  EXPECT_EQ(Scripted().menus[program.window.PickerMenu].timesShown, 1);
}

TEST_F(NameActionTest, APlaceThatIsMissingShowsAnEmptyPicker) {
  program.places.CurrentPlace = TextFromUtf8(scratch + "Gone/");
  ShowArchivePicker(program.window, program.places);
  ASSERT_NE(program.window.PickerMenu, 0);
  EXPECT_TRUE(Scripted().menus[program.window.PickerMenu].items.empty());
  EXPECT_EQ(Scripted().menus[program.window.PickerMenu].timesShown, 1);
}

TEST_F(NameActionTest, PickingANameTakesItExactlyAndUpdatesAtOnce) {
  const std::string desk = Folder("Desk");
  File("Desk/Tom & Jerry.zip");
  program.places.CurrentPlace = TextFromUtf8(desk);
  program.archive.PackCount = 1;
  // Return while the action is disabled opens the picker.
  scripted::UserPresses(toolkit::Key::kReturn);
  Handle();
  ASSERT_NE(program.window.PickerMenu, 0);
  const auto& items = Scripted().menus[program.window.PickerMenu].items;
  ASSERT_EQ(items.size(), 1u);
  HandleEvent(program, [&] {
    toolkit::Event event;
    event.type = toolkit::EventType::kMenu;
    event.id = items[0].first;
    return event;
  }());
  EXPECT_EQ(TextOf(NameField), "Tom & Jerry.zip");
  EXPECT_EQ(TextOf(ActionButton), "Open && add");
  EXPECT_EQ(program.window.ActionState, ActionStates::kExistingArchive);
  EXPECT_TRUE(Enabled(ActionButton));
}

}  // namespace
}  // namespace quillbox
