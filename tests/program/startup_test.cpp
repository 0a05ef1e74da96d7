// Start-up and shutdown: their order, the single-instance rule with its lock,
// the paths that end at once, and the directory the program runs in.
#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "frame/startup.h"
#include "platform/system.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"

namespace quillbox {
namespace {

using scripted::Scripted;
#ifndef _WIN32
using testing::LockHolder;
#endif
using testing::ProgramTest;

class StartUpTest : public ProgramTest {
 protected:
  // Every file of the scratch area but the instance lock and its socket, with its bytes.
  std::vector<std::pair<std::string, std::string>> Files() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : FilesBelow(scratch)) {
      if (name != "runtime/Quillbox.lock" && name != "runtime/Quillbox.socket")
        files.emplace_back(name, ReadFile(scratch + name));
    }
    return files;
  }

  // The current directory ending with the separator, as the fixture's folders end.
  static std::string Directory() { return Utf8FromText(sys::CurrentDirectory() + sys::PathSeparator()); }

  // Position of the last such call before `before`, -1 when there is none.
  static int LastCallBefore(const std::string& call, int before) {
    const auto& calls = Scripted().calls;
    for (int i = std::min(before, static_cast<int>(calls.size())) - 1; i >= 0; --i) {
      if (calls[static_cast<std::size_t>(i)] == call) return i;
    }
    return -1;
  }
};

TEST_F(StartUpTest, RunsTheStepsInOrderAndEndsWithZero) {
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  EXPECT_EQ(Run(), 0);
  const std::vector<std::string> order = {
      "InitialiseToolkit", "FindTopLevelWindow", "OpenMainWindow", "CreateGadget 23", "ShowMainWindow",
      "MakeTopmost",       "SetHandCursor 11",   "FocusGadget 5",  "WaitEvent",       "ReleaseToolkit",
  };
  // Each call as the start-up's last one of its kind before the loop.
  const int loop = scripted::CallIndex("WaitEvent");
  const auto at = [&](const std::string& call) {
    return call == "WaitEvent" || call == "ReleaseToolkit" ? scripted::CallIndex(call) : LastCallBefore(call, loop);
  };
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_GE(at(order[i]), 0) << order[i];
    EXPECT_LT(at(order[i]), at(order[i + 1])) << order[i] << " before " << order[i + 1];
  }
  EXPECT_TRUE(Scripted().window.shown);
  EXPECT_TRUE(Scripted().window.topmost);
  EXPECT_TRUE(scripted::FindGadget(SettingsToggle)->handCursor);
  EXPECT_TRUE(Scripted().released);
  EXPECT_FALSE(Scripted().ranDry);
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitByClose);
  // The place menu is given back at the end.
  EXPECT_TRUE(Scripted().menus.begin()->second.destroyed);
}

TEST_F(StartUpTest, RunsInTheProgramFolderWhereverItWasStartedFrom) {
  ASSERT_EQ(Directory(), otherFolder);
  ASSERT_TRUE(Start());
  EXPECT_EQ(program.frame.ProgramFolder, TextFromUtf8(programFolder));
  EXPECT_EQ(Directory(), programFolder);
}

TEST_F(StartUpTest, FindsTheProgramFolderFromItsFileName) {
  struct Case {
    Text programFile;
    Text folder;
  };
  const Case cases[] = {
      {u"\"/opt/quill box/quillbox", u"/opt/quill box/"},
      {u"/opt/a|b/quillbox", u"/opt/a|b/"},              // a bar is part of a POSIX name
      {u"/opt/odd\\name/quillbox", u"/opt/odd\\name/"},  // so is a backslash
      {u"quillbox", u""},
  };
  for (const Case& c : cases) {
    Restart();
    Scripted().failOpenWindow = true;  // ends after the folder is known
    program.start.programFile = c.programFile;
    EXPECT_FALSE(Start());
    EXPECT_EQ(program.frame.ProgramFolder, c.folder) << Utf8FromText(c.programFile);
  }
}

// A window of the title whose program holds no lock (another program's, an
// older copy's) cannot take paths.
TEST_F(StartUpTest, AWindowOfTheTitleWithoutTheLockIsRaisedOnlyByAStartWithoutPaths) {
  WriteSettings(SettingsBesideProgram(), "[Main]\r\nWidth=500\r\n");
  Scripted().otherWindows = {{u"Quillbox", 0}, {u"Quillbox ", 0}, {u"Quillbox  ", 0}};
  const auto before = Files();

  EXPECT_EQ(Run(), 0);

  const auto& others = Scripted().otherWindows;
  EXPECT_FALSE(others[0].restored || others[0].raised);
  EXPECT_TRUE(others[1].restored && others[1].raised);
  EXPECT_FALSE(others[2].restored || others[2].raised);
  EXPECT_FALSE(scripted::HasCall("OpenMainWindow"));
  EXPECT_TRUE(Scripted().released);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Directory(), otherFolder);

  // With paths this start opens its own window, so that they are not lost.
  Restart();
  const std::string packed = scratch + "packme.txt";
  WriteFile(packed, "data");
  SetParameters({TextFromUtf8(packed)});
  Scripted().otherWindows = {{u"Quillbox ", 0}};
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(Scripted().otherWindows[0].raised);
  EXPECT_TRUE(scripted::HasCall("OpenMainWindow"));
  EXPECT_EQ(program.archive.parameters, TextList{TextFromUtf8(packed)});
}

TEST_F(StartUpTest, AWindowThatCannotOpenEndsTheRunWithoutSaving) {
  WriteSettings(SettingsBesideProgram(), "[Main]\r\nWidth=500\r\n");
  const std::string settingsBefore = ReadFile(SettingsBesideProgram());
  Scripted().failOpenWindow = true;
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(scripted::HasCall("ShowMainWindow"));
  EXPECT_FALSE(scripted::HasCall("WaitEvent"));
  EXPECT_TRUE(Scripted().released);
  EXPECT_EQ(ReadFile(SettingsBesideProgram()), settingsBefore);
  EXPECT_FALSE(Exists(SettingsInConfig()));
}

TEST_F(StartUpTest, NoWindowSystemEndsAtOnceWithExitCode1) {
  Scripted().failInitialise = true;
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(scripted::HasCall("FindTopLevelWindow"));
  EXPECT_FALSE(scripted::HasCall("OpenMainWindow"));
  EXPECT_EQ(Directory(), otherFolder);
  EXPECT_TRUE(FilesBelow(configHome).empty());
}

// A start with many paths makes its list's lines while the toolkit starts:
// the list is whole by the time the window is built, and a start that finds
// no window system still writes nothing.
TEST_F(StartUpTest, ManyPathsAreListedWholeAndOnlyWhenTheWindowCanBeMade) {
  std::vector<Text> paths;
  std::string expected = "\xEF\xBB\xBF";
  for (int i = 0; i < 8000; ++i) {
    const std::string path = "some folder/item " + std::to_string(i) + (i % 1000 == 7 ? "\xC3\xA9" : "") + ".txt";
    paths.push_back(TextFromUtf8(path));
    expected += path + "\r\n";
  }
  for (const bool windowSystem : {true, false}) {
    SCOPED_TRACE(windowSystem ? "with a window system" : "without one");
    Restart();
    std::remove((runtimeFolder + "PackList.txt").c_str());
    SetParameters(paths);
    Scripted().failInitialise = !windowSystem;
    sys::SetCurrentDirectory(TextFromUtf8(otherFolder));
    if (windowSystem) {
      std::string listAtShow;
      scripted::Then([&] {
        listAtShow = ReadFile(runtimeFolder + "PackList.txt");
        scripted::UserPresses(toolkit::Key::kEscape);
      });
      EXPECT_EQ(Run(), 0);
      EXPECT_EQ(listAtShow, expected);
      EXPECT_EQ(program.archive.PackCount, 8000);
      EXPECT_TRUE(program.archive.packingListWritten);
      // Their folder is offered as a place, as for a few items.
      const auto& places = program.places.PlacesList;
      const Text folder = TextFromUtf8(otherFolder + "some folder") + sys::PathSeparator();
      EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                              [&](const PlaceEntry& place) { return place.itemsFolder && place.Folder == folder; }));
    } else {
      EXPECT_EQ(Run(), 1);
      EXPECT_FALSE(Exists(runtimeFolder + "PackList.txt"));
    }
  }
}

#ifndef _WIN32  // a second process holding the lock is made with fork
// Many copies started at once, as a file manager does for several selected
// files: one runs, every other one ends without writing anything.
TEST_F(StartUpTest, OfManyConcurrentStartsExactlyOneOpensItsWindow) {
  const auto packed = [this](std::size_t start) { return scratch + "file" + std::to_string(start); };
  const std::string opened = testing::AtOnceInProcesses(6, [&](int start) {
    // Kept for the rest of the child: the window it becomes serves the others.
    Program& copy = *new Program;
    copy.start.programFile = TextFromUtf8(programFile);
    // Each start packs a file of its own.
    copy.start.arguments = {copy.start.programFile, TextFromUtf8(packed(static_cast<std::size_t>(start)))};
    if (!StartUp(copy) || !Scripted().window.open) return '-';
    testing::ServeLaterStartsFromNowOn();
    return 'w';
  });
  ASSERT_EQ(opened.size(), 6u);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), 'w'), 1) << opened;
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '-'), 5) << opened;
  // The packing list is the running start's, and the others' files joined it.
  const std::size_t running = opened.find('w');
  ASSERT_NE(running, std::string::npos);
  const std::string list = ReadFile(runtimeFolder + "PackList.txt");
  EXPECT_EQ(list.rfind("\xEF\xBB\xBF" + packed(running) + "\r\n", 0), 0u) << list;
  for (std::size_t start = 0; start < 6; ++start)
    EXPECT_NE(list.find(packed(start) + "\r\n"), std::string::npos) << start;
}

#endif  // _WIN32

}  // namespace
}  // namespace quillbox
