// A later start while the running window packs: the list 7-Zip reads is left
// as it is and the start is told to wait; once a failed pack has ended the
// window takes the paths, which a retried pack then includes.
#include <gtest/gtest.h>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "frame/hand_over.h"
#include "program/archive_fixture.h"

namespace quillbox::archive_test {
namespace {

class HandOverWhilePackingTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    WriteFile(root / "in" / "a.txt", "one");
    WriteFile(root / "in" / "late.txt", "two");
    StartWith({U8(root / "in" / "a.txt")});
    WritePackingList(program.archive, program.start);
    UseRecordingViewer();
    program.window.open = true;
  }
};

TEST_F(HandOverWhilePackingTest, TheListStaysWhilePackingAndTakesThePathsAfterAFailure) {
  const std::string listBefore = ReadFile(PackingListPath());
  program.archive.ZipCommand =
      testing::MakeStandIn(bin, "7z", {.exitCode = 2, .then = {"sleep 300", "err ERROR: disk full"}}).u16string();
  program.archive.ZipArguments = DefaultArgumentTemplate();
  const Text late = T(U8(root / "in" / "late.txt"));

  toolkit::SetGadgetText(NameField, u"new.zip");
  program.window.ActionState = ActionStates::kNewArchive;
  DispatchCommand(program, kActionCommand);
  ASSERT_TRUE(program.archive.packing);
  EXPECT_FALSE(TakeHandedOverPaths(program, {late}));
  EXPECT_EQ(ReadFile(PackingListPath()), listBefore);
  EXPECT_EQ(program.archive.PackCount, 1);

  FinishPacking();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(TakeHandedOverPaths(program, {late}));
  EXPECT_EQ(ReadFile(PackingListPath()), listBefore + U8(root / "in" / "late.txt") + "\r\n");
  EXPECT_EQ(scripted::TextOf(PackCountLabel), u"2 items in packing list");
}

}  // namespace
}  // namespace quillbox::archive_test
