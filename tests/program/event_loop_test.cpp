// The event loop: which command an event becomes, the events handled at
// once, and the toolkit's event rules as the loop meets them.
#include <gtest/gtest.h>

#include "frame/event_loop.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"
#include "toolkit_contract/toolkit_contract.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::ProgramTest;
using toolkit::Event;
using toolkit::EventType;

// Runs against a program that has really started on the scripted toolkit. Some tests hand one
// event to HandleEvent, or one command to DispatchCommand, and read the frame and window state it
// leaves. Others queue user actions and let RunEventLoop work through them until Escape ends it.
class EventLoopTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A failed start leaves SetUp here, and googletest then skips the test body, so no test runs
    // on a half-started program.
    ASSERT_TRUE(Start());
    // What start-up queued and asked for (the name field's focus, one update
    // of the action) is not these tests' business.
    program.window.ActionUpdatePending = 0;
    // Both queues have to be emptied, or the first RunEventLoop would handle start-up's leftovers
    // before the events a test queued.
    Scripted().ownQueue.Clear();
    Scripted().systemQueue.Clear();
    // Tests that count calls, compare their order or expect none rely on this list starting empty.
    Scripted().calls.clear();
  }

  // Shortcut keys arrive as menu events too: the Return test passes the id registered for that
  // key.
  static Event Menu(int id) {
    Event event;
    event.type = EventType::kMenu;
    event.id = id;
    return event;
  }

  // The gadget's own number becomes the command, whatever the kind; the kind decides only
  // ChangeEvent.
  static Event Gadget(int gadget, toolkit::GadgetEventKind kind) {
    Event event;
    event.type = EventType::kGadget;
    event.gadget = gadget;
    event.kind = kind;
    return event;
  }

  // Compares whole strings, so "MoveGadget 2" does not also count a call on gadget 21.
  static int Count(const std::string& call) {
    const auto& calls = Scripted().calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// Return becomes command 7, the action, when bit 0 of ActionState is set, and otherwise command 6,
// the picker. State 5 (binary 101) gives 7, while 4 (binary 100) gives 6.
TEST_F(EventLoopTest, ReturnPerformsOnlyAnEnabledAction) {
  struct Case {
    int actionState;
    int command;
  };
  const Case cases[] = {{0, 6}, {3, 7}, {5, 7}, {2, 6}, {4, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ActionState " + std::to_string(c.actionState));
    program.window.ActionState = static_cast<ActionStates>(c.actionState);  // 2 and 4: only bit 0 counts
    // A refused name whose reason Return shows instead is the name action's case.
    program.window.nameReason.clear();
    HandleEvent(program, Menu(Scripted().shortcuts.at(toolkit::Key::kReturn)));
    EXPECT_EQ(program.frame.CommandNumber, c.command);
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  }
  // The action button itself is a gadget event and never becomes the picker.
  program.window.ActionState = ActionStates::kUnusable;
  HandleEvent(program, Gadget(ActionButton, toolkit::GadgetEventKind::kClicked));
  EXPECT_EQ(program.frame.CommandNumber, 7);
}

// 23 and 24 lie on either side of the limit: 23 is passed on as a command, 24 is not.
TEST_F(EventLoopTest, MenuIdsBelowTheFirstPickerItemAreCommands) {
  for (int id : {12, 23, 8}) {
    HandleEvent(program, Menu(id));
    EXPECT_EQ(program.frame.CommandNumber, id);
  }
  // The first of these follows id 8, so the 0 shows that the old command number is overwritten and
  // does not linger.
  for (int id : {24, 25, 100}) {
    HandleEvent(program, Menu(id));
    EXPECT_EQ(program.frame.CommandNumber, 0) << id;
  }
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitByClose);  // from id 8, Escape
}

// The kinds that set the flag come first, so kAboutToRedraw meets a flag that is still true and
// has to clear it.
TEST_F(EventLoopTest, ChangeEventFollowsTheKind) {
  using K = toolkit::GadgetEventKind;
  struct Case {
    K kind;
    bool change;
  };
  const Case cases[] = {
      {K::kTextChanged, true},      {K::kSelectionChanged, true}, {K::kFocusGained, true},    {K::kFocusLost, true},
      {K::kOwnFocusGained, true},   {K::kOwnFocusLost, true},     {K::kOutOfRoom, true},      {K::kScrolled, true},
      {K::kDirectionChanged, true}, {K::kAboutToRedraw, false},   {K::kDoubleClicked, false}, {K::kClicked, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kind ") + contract::KindName(c.kind));
    HandleEvent(program, Gadget(NameField, c.kind));
    EXPECT_EQ(program.frame.CommandNumber, NameField);
    EXPECT_EQ(program.frame.ChangeEvent, c.change);
    EXPECT_EQ(program.window.ActionUpdatePending, 0);  // run and cleared by the loop
  }
  // Other events leave the flag as it was.
  HandleEvent(program, Gadget(NameField, toolkit::GadgetEventKind::kTextChanged));
  // The table ended with the flag false, so the text change just before is needed to show that a
  // menu event keeps a true flag.
  HandleEvent(program, Menu(9));
  EXPECT_TRUE(program.frame.ChangeEvent);
}

// Calls DispatchCommand directly because it only asks for the update. HandleEvent also carries it
// out, and the request would be back at 0 before it could be seen.
TEST_F(EventLoopTest, TheNameFieldAsksForAnUpdateOnlyOnAChange) {
  program.frame.ChangeEvent = false;
  DispatchCommand(program, NameField);
  EXPECT_EQ(program.window.ActionUpdatePending, 0);
  program.frame.ChangeEvent = true;
  DispatchCommand(program, NameField);
  EXPECT_EQ(program.window.ActionUpdatePending, 1);
}

TEST_F(EventLoopTest, CloseAndEscapeEndTheLoop) {
  Event close;
  close.type = EventType::kClose;
  HandleEvent(program, close);
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitByClose);

  // A toolkit that can no longer wait ends the run the same way.
  program.frame.QuitReason = QuitReasons::kRunning;
  HandleEvent(program, Event{});
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitByClose);

  // Set back before each way of ending, so that the earlier close cannot satisfy the next check.
  program.frame.QuitReason = QuitReasons::kRunning;
  scripted::UserPresses(toolkit::Key::kEscape);
  RunEventLoop(program);
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitByClose);
  // An empty event gives the same QuitReason, so this check is what shows that the loop ended by
  // Escape and not for want of scripted events.
  EXPECT_FALSE(Scripted().ranDry);
}

// The first toggle opens the window to 258 and the second takes it back to 125, with the down
// glyph again.
TEST_F(EventLoopTest, ADoubleClickOnTheToggleTogglesTwice) {
  scripted::UserDoubleClicks(SettingsToggle);
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  RunEventLoop(program);
  EXPECT_GE(scripted::CallIndex("SetClientHeight 125"), 0);
  EXPECT_LT(scripted::CallIndex("SetClientHeight 258"), scripted::CallIndex("SetClientHeight 125"));
  EXPECT_EQ(Scripted().window.clientHeight, 125);
  EXPECT_EQ(scripted::TextOf(SettingsToggle), Text(toolkit::kGlyphDown));
}

TEST_F(EventLoopTest, MinimisingRunsNoLayoutAndRestoringDoes) {
  // Starts at -1 so that a step that never ran cannot pass for a count of 0.
  int movesWhileMinimised = -1;
  scripted::UserMinimises();
  scripted::Then([&] {
    movesWhileMinimised = Count("MoveGadget 2");
    scripted::UserRestores();
  });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  RunEventLoop(program);
  EXPECT_EQ(movesWhileMinimised, 0);
  // The count covers the whole run, so the single move belongs to the restore.
  EXPECT_EQ(Count("MoveGadget 2"), 1);
}

TEST_F(EventLoopTest, AResizeLaysOutForTheNewWidthAndHeight) {
  scripted::UserResizes(600, 200);
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  RunEventLoop(program);
  EXPECT_EQ(scripted::FindGadget(PlacesCombo)->def.width, 515);
  // The toggle was never clicked: its glyph follows the height, up at 200 where the collapsed 125
  // shows down.
  EXPECT_EQ(scripted::TextOf(SettingsToggle), Text(toolkit::kGlyphUp));
}

// The path is split after its last separator: "/a/first.zip" gives "/a/" and "first.zip". The long
// case has a folder of 302 characters and a name of 204, and neither may be cut.
TEST_F(EventLoopTest, ADropKeepsTheFirstItemWhole) {
  const Text longFolder = u"/" + Text(300, u'd') + u"/";
  const Text longName = Text(200, u'f') + u".zip";
  struct Case {
    std::vector<Text> files;
    Text folder;  // the new place begins with it; empty: nothing is taken, with a warning beep
    Text name;
  };
  const Case cases[] = {
      {{u"/a/first.zip", u"/b/second.zip", u"/c/third.zip"}, u"/a/", u"first.zip"},
      {{longFolder + longName, u"/b/second.zip"}, longFolder, longName},
      {{}, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.size());
    // Typed anew for each case, so the empty drop is checked against a known name and not the one
    // the case before left.
    toolkit::SetGadgetText(NameField, u"typed.zip");
    const Text placeBefore = program.places.CurrentPlace;
    const std::size_t beepsBefore = Scripted().beeps.size();
    Event drop;
    drop.type = EventType::kFilesDropped;
    drop.files = c.files;
    HandleEvent(program, drop);
    EXPECT_EQ(program.frame.CommandNumber, 0);
    if (c.folder.empty()) {
      EXPECT_EQ(Scripted().beeps.size(), beepsBefore + 1);
      EXPECT_EQ(program.places.CurrentPlace, placeBefore);
      EXPECT_EQ(scripted::TextOf(NameField), u"typed.zip");
    } else {
      EXPECT_EQ(program.places.CurrentPlace.substr(0, c.folder.size()), c.folder);
      EXPECT_EQ(scripted::TextOf(NameField), c.name);
    }
  }
}

TEST_F(EventLoopTest, TheRightButtonOpensThePlaceMenuOnlyOverThePlaces) {
  // Returns a copy of the menu's state, so each check has to call it again to see the current
  // count.
  const auto& menu = [this] { return Scripted().menus.at(program.window.PlaceMenu); };
  scripted::UserRightClicks(NameField);
  scripted::UserRightClicksBackground();
  scripted::UserRightClicks(PlaceButton);
  // Checks the count after the three clicks elsewhere and before the one on the combo, so a menu
  // opened too early is not mistaken for the right one.
  scripted::Then([&] {
    EXPECT_EQ(menu().timesShown, 0);
    scripted::UserRightClicks(PlacesCombo);
  });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  RunEventLoop(program);
  EXPECT_EQ(menu().timesShown, 1);
  const toolkit::Rect combo = toolkit::GadgetScreenRect(PlacesCombo);
  EXPECT_EQ(menu().shownAt.x, combo.left + 1);
  EXPECT_EQ(menu().shownAt.y, combo.top + 1);
}

// The right and bottom edges lie outside: with left 10 and right 20, x counts from 10 to 19.
TEST_F(EventLoopTest, CursorOverGadgetCountsLeftAndTopEdgesOnly) {
  const toolkit::Rect rect = toolkit::GadgetScreenRect(PlacesCombo);
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {
      {rect.left, rect.top, true},     {rect.right - 1, rect.bottom - 1, true}, {rect.right, rect.top, false},
      {rect.left, rect.bottom, false}, {rect.left - 1, rect.top + 5, false},    {rect.left + 5, rect.top - 1, false},
  };
  for (const Case& c : cases) {
    Scripted().cursor = {c.x, c.y};
    EXPECT_EQ(CursorOverGadget(PlacesCombo), c.inside) << c.x << "," << c.y;
  }
  // A gadget that was never made has no area.
  Scripted().cursor = {0, 0};
  EXPECT_FALSE(CursorOverGadget(999));
}

// 12 and 23 do arrive as commands from menu events, yet dispatching them changes nothing; 0 is
// what an event that is no command leaves.
TEST_F(EventLoopTest, CommandsWithoutAHandlerDoNothing) {
  for (int command : {0, 1, 12, 13, 14, 15, 16, 18, 19, 20, 23, 1001, 1002, 1003}) {
    DispatchCommand(program, command);
  }
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_EQ(program.window.ActionUpdatePending, 0);
  EXPECT_TRUE(Scripted().calls.empty());
}

// Built on ProgramTest because Run() does the starting itself, and the settings file must be in
// place before that.
TEST_F(ProgramTest, ReturnWithADisabledActionOffersTheArchivesAndAChoiceNamesOne) {
  const std::string place = scratch + "out/";
  WriteFile(place + "old.zip", "PK");
  // Makes the folder with old.zip the current place, so that archive is the picker's first item.
  WriteSettings(SettingsBesideProgram(), "[MRU]\r\nmru1=" + place + "\r\n");
  Text nameAfterChoice;
  int actionAfterChoice = -1;
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kReturn); });
  scripted::Then([&] {
    // The picker is open: the name ".zip" cannot be acted on.
    EXPECT_EQ(Scripted().menus.at(program.window.PickerMenu).timesShown, 1);
    scripted::UserChoosesMenuItem(kFirstPickerItem);
  });
  // Name and state are copied before Escape is pressed, so they show what the choice alone brought
  // about.
  scripted::Then([&] {
    nameAfterChoice = scripted::TextOf(NameField);
    actionAfterChoice = static_cast<int>(program.window.ActionState);
    scripted::UserPresses(toolkit::Key::kEscape);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(nameAfterChoice, u"old.zip");
  EXPECT_EQ(actionAfterChoice, 3);               // an existing archive, before any other event
  EXPECT_EQ(ReadFile(place + "old.zip"), "PK");  // nothing was packed
}

}  // namespace
}  // namespace quillbox
