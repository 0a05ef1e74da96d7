// The viewer row and the window-position option: the start state from the
// settings file, choosing another viewer, the command the action gets, and
// what is written at exit.
#include <gtest/gtest.h>

#include <string>

#include "program/window_fixture.h"
#include "window/viewer_choice.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::WindowTest;

class ViewerChoiceTest : public WindowTest {
 protected:
  // Begins again with a fresh program, so a loop can call it once per case without state from the
  // case before.
  void RestartWith(const std::string& iniText) {
    Restart();
    StartWith(iniText);
  }
  // Reads the file and not the running program, so it shows the program's choices only after
  // ShutDown has written them.
  std::string Saved(const char* key) { return SettingsValue(SettingsFile(), "Viewer", key); }
};

TEST_F(ViewerChoiceTest, StartStateCommandAndWhatIsWrittenAtExit) {
  const std::string viewer = "C:\\Tools\\ArcView.exe";
  // Pairs four values of Selected with and without a viewer. Selected=2 needs a viewer: without
  // one the default option is checked and 0 is written, with one the command is the viewer's path
  // and 2 is written. The value 7 checks no option, gives an empty command and is written back as
  // 0.
  struct Case {
    int selected;
    std::string zipViewer;
    bool defaultChecked, explorerChecked, otherChecked;
    std::string command;
    int written;
  } cases[] = {
      {0, "", true, false, false, "", 0},         {1, "", false, true, false, "Explorer.exe", 1},
      {2, "", true, false, false, "", 0},         {7, "", false, false, false, "", 0},
      {0, viewer, true, false, false, "", 0},     {1, viewer, false, true, false, "Explorer.exe", 1},
      {2, viewer, false, false, true, viewer, 2}, {7, viewer, false, false, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Selected " + std::to_string(c.selected) + ", ZipViewer [" + c.zipViewer + "]");
    RestartWith("[Viewer]\r\nSelected=" + std::to_string(c.selected) + "\r\nZipViewer=" + c.zipViewer + "\r\n");
    EXPECT_EQ(Checked(DefaultOption), c.defaultChecked);
    EXPECT_EQ(Checked(ExplorerOption), c.explorerChecked);
    EXPECT_EQ(Checked(OtherOption), c.otherChecked);
    EXPECT_EQ(Enabled(OtherOption), !c.zipViewer.empty());
    // The caption is the file's name without folder and extension, so "C:\Tools\ArcView.exe" shows
    // as "ArcView".
    EXPECT_EQ(TextOf(OtherOption), c.zipViewer.empty() ? "&Other.." : "ArcView");
    ApplyViewerCommand(program.viewer);
    EXPECT_EQ(Utf8FromText(program.viewer.ViewerCommand), c.command);
    ShutDown(program);
    EXPECT_EQ(Saved("Selected"), std::to_string(c.written));
    // An empty value alone would not tell a key written empty from a missing one, so the flag is
    // checked as well.
    bool found = false;
    EXPECT_EQ(SettingsValue(SettingsFile(), "Viewer", "ZipViewer", &found), c.zipViewer);
    EXPECT_TRUE(found);  // written also when empty
  }
}

TEST_F(ViewerChoiceTest, ChoosingAViewerOffersItWithoutCheckingIt) {
  const std::string chosen = Path("bin/ArcView.exe");
  RestartWith("");
  // Set after the program has started: the folder expected below has to be looked up when the
  // requester opens.
  environment.Set("ProgramFiles", "C:\\Program Files");

  // Cancelled: nothing changes.
  scripted::UserClicks(LocateViewerButton);
  Handle();
  ASSERT_EQ(Scripted().requesters.size(), 1u);
  const scripted::RequesterCall& call = Scripted().requesters[0];
  EXPECT_EQ(call.kind, scripted::RequesterCall::kOpenFile);
  EXPECT_EQ(call.title, u"Zip Viewer");
  EXPECT_EQ(call.start, u"C:\\Program Files");
  EXPECT_EQ(call.filter, u"Programs|*.exe");
  EXPECT_FALSE(Enabled(OtherOption));
  EXPECT_TRUE(program.viewer.ZipViewer.empty());

  // The answer must be queued before Handle plays the click. The first click had none queued,
  // which counts as cancelling.
  Scripted().requesterAnswers.push_back(TextFromUtf8(chosen));
  scripted::UserClicks(LocateViewerButton);
  Handle();
  EXPECT_EQ(Utf8FromText(program.viewer.ZipViewer), chosen);
  EXPECT_TRUE(Enabled(OtherOption));
  EXPECT_EQ(TextOf(OtherOption), "ArcView");
  // Locating a viewer only makes its option available. The default stays checked, so the command
  // worked out below is still empty.
  EXPECT_TRUE(Checked(DefaultOption));
  EXPECT_FALSE(Checked(OtherOption));
  ApplyViewerCommand(program.viewer);
  EXPECT_TRUE(program.viewer.ViewerCommand.empty());

  // The next requester starts at the chosen viewer.
  scripted::UserClicks(LocateViewerButton);
  Handle();
  // Counts the cancelled requester, the answered one and this one. This one has no answer queued
  // either, and the path saved at the end shows that cancelling keeps the viewer chosen earlier.
  ASSERT_EQ(Scripted().requesters.size(), 3u);
  EXPECT_EQ(Utf8FromText(Scripted().requesters[2].start), chosen);

  // Checked by the user and saved at exit, with no action.
  scripted::UserClicks(OtherOption);
  Handle();
  // ApplyViewerCommand is not called after the click, so what is saved has to follow from the
  // checked option itself.
  ShutDown(program);
  EXPECT_EQ(Saved("Selected"), "2");
  EXPECT_EQ(Saved("ZipViewer"), chosen);
}

// The caption is a program's name, not a mnemonic: its "&" shows as it is.
TEST_F(ViewerChoiceTest, AnAmpersandInTheViewersNameIsShownAsItIs) {
  RestartWith("");
  Scripted().requesterAnswers.push_back(TextFromUtf8(Path("bin/Arc&View.exe")));
  scripted::UserClicks(LocateViewerButton);
  Handle();
  // The "&" is doubled because a single one would make "V" a mnemonic and vanish from the caption.
  EXPECT_EQ(TextOf(OtherOption), "Arc&&View");
}

TEST_F(ViewerChoiceTest, WithoutProgramFilesTheRequesterStartsNowhere) {
  // nullopt removes the variable altogether, unlike setting it to some other folder.
  environment.Set("ProgramFiles", std::nullopt);
  RestartWith("");
  scripted::UserClicks(LocateViewerButton);
  Handle();
  ASSERT_EQ(Scripted().requesters.size(), 1u);
  EXPECT_TRUE(Scripted().requesters[0].start.empty());
}

TEST_F(ViewerChoiceTest, ClickingRememberPositionTwiceLeavesKeepPosAsItWas) {
  // Runs from both start values, since one alone would not show that a click toggles KeepPos
  // instead of setting it to a fixed value.
  for (int keepPos : {0, 1}) {
    SCOPED_TRACE("KeepPos " + std::to_string(keepPos));
    RestartWith("[Main]\r\nKeepPos=" + std::to_string(keepPos) + "\r\n");
    ASSERT_EQ(program.window.KeepPos, keepPos);
    scripted::UserClicks(RememberPositionCheck);
    Handle();
    // From 0 the first click gives 1 and a ticked box; from 1 it gives 0 and an unticked one. The
    // box and KeepPos must agree after each click.
    EXPECT_EQ(program.window.KeepPos, 1 - keepPos);
    EXPECT_EQ(Checked(RememberPositionCheck), keepPos == 0);
    scripted::UserClicks(RememberPositionCheck);
    Handle();
    EXPECT_EQ(program.window.KeepPos, keepPos);
    EXPECT_EQ(Checked(RememberPositionCheck), keepPos != 0);
  }
}

}  // namespace
}  // namespace quillbox
