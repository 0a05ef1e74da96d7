// A later start while the running window packs: the list 7-Zip reads is left
// as it is and the start is told to wait; once a failed pack has ended the
// window takes the paths, which a retried pack then includes.
#include <gtest/gtest.h>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "frame/event_loop.h"
#include "frame/hand_over.h"
#include "window/archive_action.h"
#include "window/main_window.h"
#include "window/packer_display.h"
#include "window/places.h"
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

// The user is being asked: whatever follows the answer (here the archive
// opened and the window ended) must not lose a later start's paths.
TEST_F(HandOverWhilePackingTest, WhileTheUserIsAskedALaterStartWaits) {
  WriteFile(root / "in" / "b.txt", "b");
  const Text late = T(U8(root / "in" / "late.txt"));
  const std::string listBefore = ReadFile(PackingListPath());
  std::vector<std::string> askedDuring;
  scripted::Scripted().onCall = [&](const std::string& call) {
    if (call == "WarningMessage" || call == "OpenFileRequester" || call == "FolderRequester") {
      if (TakeHandedOverPaths(program, {late})) askedDuring.push_back(call);
    }
  };
  // A pack that ends with a warning box: one item vanished.
  program.archive.ZipArguments = DefaultArgumentTemplate();
  AppendToPackingList(program.archive, {T(U8(root / "vanished.txt"))});
  const std::string listWithVanished = ReadFile(PackingListPath());
  Act("partly.zip");
  ASSERT_EQ(Messages().size(), 1u);
  LocatePacker(program.archive, program.settings);
  BrowseForPlace(program.places, program.window);
  EXPECT_TRUE(askedDuring.empty()) << askedDuring.front();
  EXPECT_EQ(ReadFile(PackingListPath()), listWithVanished);
  EXPECT_NE(listBefore, listWithVanished);

  // A popup menu is up until the next event answers it.
  scripted::Scripted().onCall = nullptr;
  program.window.open = true;
  program.frame.QuitReason = QuitReasons::kRunning;
  const toolkit::MenuHandle menu = toolkit::CreatePopupMenu();
  toolkit::AppendMenuItem(menu, 9, u"Remove from list");
  toolkit::ShowPopupMenu(menu, {0, 0});
  EXPECT_FALSE(TakeHandedOverPaths(program, {late}));
  scripted::UserResizes(400, kCollapsedHeight);
  toolkit::WaitEvent();
  EXPECT_TRUE(TakeHandedOverPaths(program, {late}));
  toolkit::DestroyPopupMenu(menu);
}

TEST_F(HandOverWhilePackingTest, AStartWithoutPathsBringsThePackingWindowForwardAndEnds) {
  program.archive.ZipCommand = testing::MakeStandIn(bin, "7z", {.exitCode = 2, .then = {"sleep 300"}}).u16string();
  program.archive.ZipArguments = DefaultArgumentTemplate();
  toolkit::SetGadgetText(NameField, u"new.zip");
  program.window.ActionState = ActionStates::kNewArchive;
  DispatchCommand(program, kActionCommand);
  ASSERT_TRUE(program.archive.packing);
  const int raisedBefore = scripted::Scripted().mainWindowRaised;
  EXPECT_TRUE(TakeHandedOverPaths(program, {}));
  EXPECT_EQ(scripted::Scripted().mainWindowRaised, raisedBefore + 1);
  EXPECT_TRUE(program.archive.packing);
  CancelPacking({program.window, program.places, program.viewer, program.archive, program.frame.StartDirectory});
}

}  // namespace
}  // namespace quillbox::archive_test
