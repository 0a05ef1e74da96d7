// Items compared as files: the same file given twice (once relative, once by
// its whole path) is packed once; two different files that 7-Zip would store
// under one name are told apart before 7-Zip runs, and the window goes on.
#include <gtest/gtest.h>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "frame/hand_over.h"
#include "program/archive_fixture.h"

namespace quillbox::archive_test {
namespace {

TEST(StoredNameTest, AsSevenZipStoresTheItem) {
  const struct {
    Text item;
    Text stored;
  } cases[] = {
      {u"README.md", u"README.md"},
      {u"one/README.md", u"one/README.md"},
      {u"./one/./README.md", u"one/README.md"},
      {u"one/../two/README.md", u"README.md"},
      {u"../README.md", u"README.md"},
      {u"docs/", u"docs"},
      {u"one//two/", u"one/two"},
      {u"one/..", u".."},
      {u"./", u""},
      {u"", u""},
      {Text(1, sys::PathSeparator()), u""},
      {Text(1, sys::PathSeparator()) + u"home" + Text(1, sys::PathSeparator()) + u"README.md", u"README.md"},
  };
  for (const auto& c : cases) EXPECT_EQ(StoredName(c.item), c.stored) << U(c.item);
}

class TwiceNamedItemsTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    WriteFile(root / "one" / "README.md", "the first");
    WriteFile(root / "two" / "README.md", "the second");
    WriteFile(root / "one" / "other.txt", "other");
    // Started in one/ with its README given as the user typed it.
    program.frame.StartDirectory = T(U8(root / "one"));
    program.archive.startFolder = program.frame.StartDirectory;
    StartWith({"README.md", "other.txt"});
    WritePackingList(program.archive, program.start);
    UseRecordingViewer();
    program.archive.ZipCommand = sys::InstalledPackerPath();
    program.archive.ZipArguments = DefaultArgumentTemplate();
    program.window.open = true;
  }

  void Return(const std::string& name) {
    toolkit::SetGadgetText(NameField, T(name));
    program.window.ActionState = ActionStates::kNewArchive;
    scripted::Scripted().messages.clear();
    DispatchCommand(program, kActionCommand);
    FinishPacking();
  }
};

TEST_F(TwiceNamedItemsTest, TheSameFileByAnotherPathIsListedOnce) {
  EXPECT_TRUE(TakeHandedOverPaths(program, {T(U8(root / "one" / "README.md"))}));
  EXPECT_EQ(program.archive.PackCount, 2);
  EXPECT_EQ(scripted::TextOf(PackCountLabel), u"2 items in packing list");
  Return("x.zip");
  EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : U(Messages()[0]));
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_EQ(ArchiveNames(out / "x.zip"), (std::vector<std::string>{"README.md", "other.txt"}));
}

TEST_F(TwiceNamedItemsTest, TwoFilesOfOneNameAreRefusedBeforeSevenZipAndTheRestIsPackedNext) {
  const std::string second = U8(root / "two" / "README.md");
  EXPECT_TRUE(TakeHandedOverPaths(program, {T(second)}));
  EXPECT_EQ(program.archive.PackCount, 3);
  Return("x.zip");
  // Both are named; 7-Zip never ran, so nothing is in the place.
  ASSERT_EQ(Messages().size(), 1u);
  const std::string message = U(Messages()[0]);
  EXPECT_NE(message.find("README.md and " + second), std::string::npos) << message;
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_TRUE(FilesBelow(out).empty());
  EXPECT_EQ(scripted::TextOf(PackCountLabel), u"2 items in packing list");
  EXPECT_TRUE(toolkit::IsGadgetEnabled(NameField));
  // Return again packs the rest, the first of the two among it.
  Return("x.zip");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_EQ(ArchiveNames(out / "x.zip"), (std::vector<std::string>{"README.md", "other.txt"}));
}

// Among thousands of names (none of them files), each meeting is found
// wherever it lies: the same path again is left out without a word, a
// different one of an earlier name (also by a climbing path, and on a
// system whose names ignore case, in other letters) is named and left out
// only when asked.
TEST_F(ArchiveTest, AmongManyItemsEveryMeetingOfNamesIsFound) {
  const Text sep(1, sys::PathSeparator());
  std::vector<std::string> items;
  for (int i = 0; i < 3000; ++i) items.push_back("f" + std::to_string(i) + ".txt");
  TextList parameters;
  for (std::size_t i = 0; i < items.size(); ++i)
    parameters.push_back(sep + u"d" + T(std::to_string(i % 7)) + sep + T(items[i]));
  const Text again(parameters[3]);
  const Text other = sep + u"other" + sep + u"f17.txt";
  const Text climbing = u"x" + sep + u".." + sep + u"f2999.txt";
  const Text otherCase = sep + u"z" + sep + u"F5.TXT";
  const bool foldsCase = sys::FileNameKey(u"F5.TXT") == sys::FileNameKey(u"f5.txt");
  for (const Text& added : {again, other, climbing, otherCase}) parameters.push_back(added);
  const TextList given = parameters;
  struct {
    bool leaveOutClashes;
    std::vector<Text> leftOut;
    std::vector<Text> named;
  } cases[] = {
      {false, {again}, {}},
      {true,
       foldsCase ? std::vector<Text>{again, other, climbing, otherCase} : std::vector<Text>{again, other, climbing},
       foldsCase ? std::vector<Text>{other, climbing, otherCase} : std::vector<Text>{other, climbing}},
  };
  for (const auto& c : cases) {
    program.archive.parameters = given;
    const std::string message = U(LeaveOutTwiceNamedItems(program.archive, c.leaveOutClashes));
    std::vector<Text> expected;
    for (std::size_t i = 0; i < given.size(); ++i) {
      // The first of a name stays; only a later item is left out.
      const bool later = i >= items.size();
      if (!later || std::find(c.leftOut.begin(), c.leftOut.end(), Text(given[i])) == c.leftOut.end())
        expected.emplace_back(given[i]);
    }
    const std::vector<Text> kept(program.archive.parameters.begin(), program.archive.parameters.end());
    EXPECT_EQ(kept, expected) << c.leaveOutClashes;
    EXPECT_EQ(program.archive.PackCount, static_cast<int>(expected.size()));
    for (const Text& named : c.named) EXPECT_NE(message.find(U(named)), std::string::npos) << U(named) << message;
    if (c.named.empty()) {
      EXPECT_EQ(message, "");
    }
  }
}

}  // namespace
}  // namespace quillbox::archive_test
