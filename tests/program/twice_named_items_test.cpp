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

}  // namespace
}  // namespace quillbox::archive_test
