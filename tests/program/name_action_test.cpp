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
  void Show(const std::string& place, const std::string& name, int packCount = 0, bool onePerItem = false) {
    program.places.CurrentPlace = TextFromUtf8(place);
    program.archive.PackCount = packCount;
    toolkit::SetGadgetText(NameField, TextFromUtf8(name));
    UpdateAction(program.window, program.places, program.archive.PackCount, onePerItem, program.archive.packCountLabel);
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
    bool onePerItem = false;
    std::string reason = "";  // why the action is refused, in the action's tooltip and the name's description
  } cases[] = {
      {desk, ".zip", 0, "Create/Open", 0, false, "Type a name in front of .zip"},
      {desk, "new.zip", 0, "Create in ..Desk", 5},
      {desk, "new.zip", 2, "Create in ..Desk", 5},
      {desk, "New.ZIP", 0, "Create in ..Desk", 5},
      {desk, "new.7z", 0, "Create in ..Desk", 5},
      {desk, "old.zip", 0, "Open", 3},
      {desk, "old.zip", 2, "Open && add", 3},
      {desk, "Pics.7z", 1, "Open && add", 3},
      // Every tar form; a bare compressor's ending names no archive.
      {desk, "new.tar", 0, "Create in ..Desk", 5},
      {desk, "new.tar.gz", 1, "Create in ..Desk", 5},
      {desk, "new.TGZ", 1, "Create in ..Desk", 5},
      {desk, "new.Tar.Xz", 1, "Create in ..Desk", 5},
      {desk, "new.txz", 1, "Create in ..Desk", 5},
      {desk, "new.tar.bz2", 1, "Create in ..Desk", 5},
      {desk, "new.tbz2", 1, "Create in ..Desk", 5},
      {desk, "new.gz", 1, "Create/Open", 0, false, "Add .zip, .7z or .tar.gz to the name"},
      {desk, "new.bz2", 1, "Create/Open", 0, false, "Add .zip, .7z or .tar.gz to the name"},
      {desk, "new.targz", 1, "Create/Open", 0, false, "Add .zip, .7z or .tar.gz to the name"},
      {desk, ".tar.gz", 1, "Create/Open", 0, false, "Type a name in front of .tar.gz"},
      // One archive per item: only the ending counts, and only with items.
      {desk, ".zip", 2, "Create each in ..Desk", 5, true},
      {desk, "old.zip", 2, "Create each in ..Desk", 5, true},
      {desk, ".tar.xz", 2, "Create each in ..Desk", 5, true},
      {desk, "notes.txt", 2, "Create/Open", 0, true, "Add .zip, .7z or .tar.gz to the name"},
      {desk, ".zip", 0, "Create/Open", 0, true, "Type a name in front of .zip"},
      {desk, "old.zip", 0, "Open", 3, true},
      {desk, "report", 0, "Create/Open", 0, false, "Add .zip, .7z or .tar.gz to the name"},
      {desk, "report.", 0, "Create/Open", 0, false, "Add .zip, .7z or .tar.gz to the name"},
      {desk, "report.txt", 0, "Create/Open", 0, false, "Add .zip, .7z or .tar.gz to the name"},
      {desk, "", 0, "Create/Open", 0, false, "Type a name for the archive"},
      // Spaces stay: the leading one names another file, the trailing one
      // spoils the extension, and " .zip" no longer begins with a dot.
      {desk, " report.zip", 0, "Create in ..Desk", 5},
      {desk, "report.zip ", 0, "Create/Open", 0, false, "A name cannot end with a space"},
      {desk, " .zip", 0, "Create in ..Desk", 5},
      {desk, "a:b.zip", 0, "Create/Open", 0, false, "A name cannot hold : * ? \" < > or |"},
      {desk, "a*b.zip", 0, "Create/Open", 0, false, "A name cannot hold : * ? \" < > or |"},
      {desk, "a\tb.zip", 0, "Create/Open", 0, false, "A name cannot hold tabs or other control characters"},
      {desk, "sub/x.zip", 0, "Create/Open", 0, false, "A name cannot hold / or \\"},
      {desk, ".hidden.zip", 0, "Create/Open", 0, false, "A name cannot start with a dot"},
      {desk, "backup.tar.zst", 0, "Create/Open", 0, false, "Add .zip, .7z or .tar.gz to the name"},
      {desk, ".7z", 0, "Create/Open", 0, false, "Type a name in front of .7z"},
      {desk, "   ", 0, "Create/Open", 0, false, "Type a name for the archive"},
      {desk, "folder.zip", 0, "Create/Open", 0, false, "A folder of that name is in the place"},
      {bare, "old.zip", 0, "Open", 3},
      {bare, "new.zip", 0, "Create in ..Desk", 5},
      {"/", "quillbox-nothing-here.zip", 0, "Create", 5},
      {"C:\\", "quillbox-nothing-here.zip", 0, "Create in ..C:", 5},
      {"C:\\Users\\Ann\\Desktop\\", "quillbox-nothing-here.zip", 0, "Create in ..Desktop", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + c.place + ", name [" + c.name + "]");
    Show(c.place, c.name, c.packCount, c.onePerItem);
    EXPECT_EQ(TextOf(ActionButton), c.caption);
    // The name's stem says when it is not used.
    EXPECT_EQ(Enabled(NameCaption), !(c.onePerItem && c.packCount > 0));
    EXPECT_EQ(static_cast<int>(program.window.ActionState), c.state);
    EXPECT_EQ(Enabled(ActionButton), c.state != 0);
    EXPECT_EQ(Utf8FromText(Scripted().gadgets[ActionButton].tooltip), c.reason);
    EXPECT_EQ(Utf8FromText(Scripted().gadgets[NameField].description), c.reason);
  }
}

TEST_F(NameActionTest, AnEditedNameSaysWhyInTheCountTextsPlaceAndReturnShowsItToo) {
  const std::string desk = Folder("Desk");
  program.places.CurrentPlace = TextFromUtf8(desk);
  program.archive.PackCount = 2;
  program.archive.packCountLabel = u"2 items";
  toolkit::SetGadgetText(PackCountLabel, u"2 items");
  // The name the window starts with is no reason to hide the count.
  toolkit::SetGadgetText(NameField, u".zip");
  UpdateAction(program.window, program.places, 2, false, program.archive.packCountLabel);
  EXPECT_EQ(TextOf(PackCountLabel), "2 items");
  // Return on it, with no archive for the picker to offer, says why instead.
  Scripted().beeps.clear();
  scripted::UserPresses(toolkit::Key::kReturn);
  Handle();
  EXPECT_EQ(TextOf(PackCountLabel), "Type a name in front of .zip");
  EXPECT_EQ(program.window.PickerMenu, 0);
  EXPECT_EQ(Scripted().beeps.size(), 1u);

  const struct {
    const char* typed;
    const char* label;
  } steps[] = {
      {"report", "Add .zip, .7z or .tar.gz to the name"},
      {"report.zip", "2 items"},
      {"rep/ort.zip", "A name cannot hold / or \\"},
      {"report.7z", "2 items"},
  };
  for (const auto& step : steps) {
    scripted::UserTypes(NameField, TextFromUtf8(step.typed));
    Handle();
    EXPECT_EQ(TextOf(PackCountLabel), step.label) << step.typed;
    // A reason takes the name row's width, the count text its own.
    const bool reason = std::string(step.label) != "2 items";
    EXPECT_EQ(Scripted().gadgets[PackCountLabel].def.width, reason ? toolkit::ClientWidth() - 85 : 141) << step.typed;
  }

  // With archives to offer, Return on a refused name opens the picker as before.
  File("Desk/old.zip");
  scripted::UserTypes(NameField, u"old");
  Handle();
  scripted::UserPresses(toolkit::Key::kReturn);
  Handle();
  ASSERT_NE(program.window.PickerMenu, 0);
  EXPECT_EQ(Scripted().menus[program.window.PickerMenu].items.size(), 1u);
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

  // Each showing builds the menu anew.
  toolkit::SetGadgetText(NameField, u"b.zip");
  ShowArchivePicker(program.window, program.places);
  EXPECT_TRUE(Scripted().menus[first].destroyed);
  EXPECT_NE(program.window.PickerMenu, first);
  EXPECT_EQ(Scripted().menus[program.window.PickerMenu].items.size(), 1u);
}

TEST_F(NameActionTest, NoArchiveToPickDisablesThePickerAndShowsNoMenu) {
  const std::string desk = Folder("Desk");
  File("Desk/b.zip");
  File("Desk/notes.txt");
  Folder("Desk/folder.zip");
  const struct {
    std::string place;
    Text name;
    bool offered;
  } cases[] = {
      {desk, u".zip", true},        {desk, u"nothing", false},            // a pattern that matches nothing
      {desk, u"folder.zip", false},                                       // folders are never offered
      {desk, u".tar.gz", false},    {scratch + "Gone/", u".zip", false},  // a missing place
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8FromText(c.name) + " in " + c.place);
    program.places.CurrentPlace = TextFromUtf8(c.place);
    toolkit::SetGadgetText(NameField, c.name);
    UpdateAction(program.window, program.places, 0, false, program.archive.packCountLabel);
    EXPECT_EQ(Enabled(PickerButton), c.offered);
    if (!c.offered) {
      EXPECT_EQ(Scripted().gadgets[PickerButton].tooltip, u"No archive in this place");
    }
    Scripted().beeps.clear();
    const toolkit::MenuHandle before = program.window.PickerMenu;
    // Return while the action is not possible asks for the picker too.
    ShowArchivePicker(program.window, program.places);
    if (c.offered) {
      EXPECT_EQ(Scripted().menus[program.window.PickerMenu].timesShown, 1);
    } else {
      EXPECT_EQ(program.window.PickerMenu, before);
      EXPECT_EQ(Scripted().beeps, std::vector<toolkit::BeepKind>{toolkit::BeepKind::kDefault});
    }
  }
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
