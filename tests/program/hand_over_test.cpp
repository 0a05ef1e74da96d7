// Paths handed over between starts: the later start's side (it waits while
// the running window is busy, and runs itself once that window has ended) and
// the running window's (the paths join its packing list, each once).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "frame/hand_over.h"
#include "frame/startup.h"
#include "platform/hand_over.h"
#include "platform/system.h"
#include "program/native_paths.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"
#include "window/window_state.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::ProgramTest;

// Tests compare the packing list byte for byte: PackingList() reads the file the program wrote and
// ListOf() builds the bytes it should hold, so order, repeats and line ends all count.
class HandOverTest : public ProgramTest {
 protected:
  std::string NewFile(const std::string& name) {
    const std::string path = scratch + name;
    WriteFile(path, "data");
    return path;
  }
  std::string PackingList() const { return ReadFile(runtimeFolder + "PackList.txt"); }
  static std::string ListOf(const std::vector<std::string>& paths) {
    // The list starts with the UTF-8 byte order mark, and each path ends with CR LF, the last one
    // too. ListOf({"/a"}) is EF BB BF, then "/a", then CR LF; without paths only the mark is left.
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& path : paths) bytes += path + "\r\n";
    return bytes;
  }
};

TEST_F(HandOverTest, TheRunningWindowAddsALaterStartsPathsEachOnceAndComesForward) {
  const std::string first = NewFile("first.txt");
  const std::string second = NewFile("second.txt");
  const std::string third = NewFile("third.txt");
  // The running window's own start puts first.txt in the list, which makes the same path a repeat
  // when it is handed over later.
  SetParameters({TextFromUtf8(first)});
  bool taken = false;
  std::string listThen;
  scripted::Then([&] {
    // One path is in the list already; the other comes twice.
    taken = scripted::LaterStartHandsOver(
        {TextFromUtf8(second), TextFromUtf8(first), TextFromUtf8(third), TextFromUtf8(second)});
    // Read in the same step as the hand-over, so the list must already be rewritten when the later
    // start gets its answer.
    listThen = PackingList();
  });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  EXPECT_EQ(Run(), 0);

  EXPECT_TRUE(taken);
  // Of second, first, third, second only second and third are new. They are added in the order of
  // their first appearance, which makes three entries.
  EXPECT_EQ(listThen, ListOf({first, second, third}));
  EXPECT_EQ(program.archive.PackCount, 3);
  EXPECT_EQ(scripted::TextOf(PackCountLabel), u"3 items in packing list");
  EXPECT_EQ(Scripted().mainWindowRaised, 1);
  // No file is left beside the list by its replacement.
  for (const std::string& name : FilesBelow(runtimeFolder)) {
    EXPECT_TRUE(name == "PackList.txt" || name == "Quillbox.lock" || name == "Quillbox.socket") << name;
  }
}

TEST_F(HandOverTest, AWindowStartedWithoutPathsGainsTheCountAndTheAddingAction) {
  const std::string handed = NewFile("handed.txt");
  const std::string place = scratch + "place" + testing::kSeparator;
  std::filesystem::create_directories(place);
  WriteFile(place + "old.zip", "");
  WriteSettings(SettingsBesideProgram(), "[MRU]\r\nmru1=" + place + "\r\n");
  Text captionBefore;
  // Typing has a step of its own, so the caption is brought up to date for old.zip before the next
  // step reads it.
  scripted::Then([&] { scripted::UserTypes(NameField, u"old.zip"); });
  scripted::Then([&] {
    captionBefore = scripted::TextOf(ActionButton);
    EXPECT_TRUE(scripted::LaterStartHandsOver({TextFromUtf8(handed)}));
  });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(captionBefore, u"Open");
  // Nothing is typed after the hand-over, so the hand-over itself must refresh the action. The
  // doubled ampersand is button text for a single visible one.
  EXPECT_EQ(scripted::TextOf(ActionButton), u"Open && add");
  EXPECT_EQ(scripted::TextOf(PackCountLabel), u"1 items in packing list");
  EXPECT_EQ(PackingList(), ListOf({handed}));
}

TEST_F(HandOverTest, AnEndingWindowTakesNothing) {
  const std::string first = NewFile("first.txt");
  SetParameters({TextFromUtf8(first)});
  bool askedWhileEnding = false;
  bool taken = true;
  Scripted().onCall = [&](const std::string& call) {
    if (call != "ReleaseToolkit" || askedWhileEnding) return;
    askedWhileEnding = true;
    taken = scripted::LaterStartHandsOver({TextFromUtf8(NewFile("late.txt"))});
  };
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(askedWhileEnding);
  EXPECT_FALSE(taken);
  EXPECT_EQ(PackingList(), ListOf({first}));
}

#ifndef _WIN32  // a second process holding the lock is made with fork
TEST_F(HandOverTest, ALaterStartAsksUntilTakenWithItsPathsMadeAbsoluteAndNeverOpensTheDisplay) {
  testing::LockHolder running("BBT");
  ASSERT_TRUE(running.holds());
  const std::string absolute = NewFile("absolute.txt");
  SetParameters({u"relative.txt", TextFromUtf8(absolute)});
  const auto before = FilesBelow(scratch);

  EXPECT_EQ(Run(), 0);

  const auto requests = running.Finish();
  ASSERT_EQ(requests.size(), 3u);
  const std::vector<Text> expected = {TextFromUtf8(otherFolder + "relative.txt"), TextFromUtf8(absolute)};
  for (const auto& paths : requests) EXPECT_EQ(paths, expected);
  // Parameters, the socket, the answer: no toolkit, no window, no file.
  EXPECT_FALSE(scripted::HasCall("InitialiseToolkit"));
  EXPECT_FALSE(scripted::HasCall("OpenMainWindow"));
  EXPECT_FALSE(scripted::HasCall("ReleaseToolkit"));
  EXPECT_EQ(FilesBelow(scratch), before);
  EXPECT_EQ(Utf8FromText(sys::CurrentDirectory() + u"/"), otherFolder);
}

TEST_F(HandOverTest, ALaterStartRunsItselfWithItsOwnFilesOnceTheBusyWindowHasEnded) {
  // The running window is packing; after the third answer it has ended.
  testing::LockHolder running("BBB", true);
  ASSERT_TRUE(running.holds());
  const std::string mine = NewFile("mine.txt");
  SetParameters({TextFromUtf8(mine)});
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(running.Finish().size(), 3u);
  EXPECT_TRUE(scripted::HasCall("OpenMainWindow"));
  EXPECT_EQ(PackingList(), ListOf({mine}));
}

// Without a safe private folder the lock is a socket name of the user's own:
// of many starts at once still only one opens its window, and the others
// hand their paths to it.
TEST_F(HandOverTest, WithoutAPrivateFolderStillOnlyOneOfManyStartsOpensAWindow) {
  environment.Set("XDG_RUNTIME_DIR", std::nullopt);
  environment.Set("TMPDIR", scratch + "missing/deeper");
  ASSERT_TRUE(sys::PrivateFolder().empty());
  const std::string opened = testing::AtOnceInProcesses(20, [&](int start) {
    // Kept for the rest of the child: the window it becomes serves the others.
    Program& copy = *new Program;
    copy.start.programFile = TextFromUtf8(programFile);
    copy.start.arguments = {copy.start.programFile, TextFromUtf8(scratch + "file" + std::to_string(start))};
    if (!StartUp(copy) || !Scripted().window.open) return '-';
    testing::ServeLaterStartsFromNowOn();
    return 'w';
  });
  EXPECT_EQ(std::count(opened.begin(), opened.end(), 'w'), 1) << opened;
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '-'), 19) << opened;
}
#endif  // _WIN32

}  // namespace
}  // namespace quillbox
