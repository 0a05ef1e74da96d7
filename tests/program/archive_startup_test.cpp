// The archive job's part of a whole start-up: the packing list, the label and
// the packer display, as the program shows them before the user acts.
#include <gtest/gtest.h>

#include <filesystem>

#include "program/archive_fixture.h"
#include "program/installed_packer.h"
#include "program/native_paths.h"
#include "program/program_fixture.h"
#include "program/stand_in.h"
#include "scripted/scripted_toolkit.h"
#include "window/main_window.h"

namespace quillbox::testing {
namespace {

using testing::kDefaultTemplate;

class ArchiveStartUpTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Only the scratch bin: the test decides whether a packer is there.
    Packer().LookIn(bin);
  }

  // Runs the program until the user, doing nothing else, presses Escape.
  int RunUntilEscape() {
    scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
    return Run();
  }

  // A viewer that records its arguments at `record`, for section Viewer.
  std::string RecordingViewer(const std::string& record) {
    return Utf8FromPath(MakeStandIn(bin, "viewer", {.record = PathFromUtf8(record)}));
  }
};

TEST_F(ArchiveStartUpTest, WithAPackerAndParametersTheListIsWrittenAndTheCommandShownInBlack) {
  MakeStandIn(bin, "7z");
  SetParameters({u"a.txt", u"My File.doc"});
  EXPECT_EQ(RunUntilEscape(), 0);
  EXPECT_EQ(ReadFile(runtimeFolder + "PackList.txt"),
            "\xEF\xBB\xBF"
            "a.txt\r\nMy File.doc\r\n");
  EXPECT_EQ(scripted::TextOf(PackCountLabel), u"2 items in packing list");
  EXPECT_EQ(scripted::TextOf(CommandText), TextFromUtf8(InstalledPacker::FileName()) + u" " + kDefaultTemplate);
  EXPECT_EQ(scripted::FindGadget(CommandText)->colour, toolkit::TextColour::kNormal);
  EXPECT_FALSE(scripted::FindGadget(LocatePackerButton)->enabled);
  EXPECT_LT(scripted::Scripted().window.clientHeight, kExpandedFromHeight);
  // A packer found on the system is found again at every start, never stored.
  bool stored = true;
  SettingsValue(SettingsFile(), "Command", "ZipCommand", &stored);
  EXPECT_FALSE(stored);
}

TEST_F(ArchiveStartUpTest, WithoutAPackerTheSettingsPanelOpensOnTheRedMessage) {
  EXPECT_EQ(RunUntilEscape(), 0);
  EXPECT_EQ(scripted::TextOf(CommandText), u"Command line packer not found");
  EXPECT_EQ(scripted::FindGadget(CommandText)->colour, toolkit::TextColour::kError);
  EXPECT_TRUE(scripted::FindGadget(LocatePackerButton)->enabled);
  EXPECT_GE(scripted::Scripted().window.clientHeight, kExpandedFromHeight);
  EXPECT_TRUE(scripted::TextOf(PackCountLabel).empty());
  EXPECT_FALSE(Exists(runtimeFolder + "PackList.txt"));
}

TEST_F(ArchiveStartUpTest, StoredCommandAndArgumentsAreUsedAsTheyStand) {
  WriteFile(bin / "7za.exe", "#!/bin/sh\nexit 0\n");
  WriteSettings(SettingsFile(),
                "[Command]\nZipCommand=" + Utf8FromPath(bin / "7za.exe") + "\nZipArguments=u \"%zipfile%\" @list\n");
  EXPECT_EQ(RunUntilEscape(), 0);
  EXPECT_EQ(scripted::TextOf(CommandText), u"7za.exe u \"%zipfile%\" @list");
  EXPECT_EQ(scripted::FindGadget(CommandText)->colour, toolkit::TextColour::kDimmed);  // nothing to pack
}

TEST_F(ArchiveStartUpTest, TheUserNamesTheArchivePressesReturnAndTheProgramPacksOpensAndEnds) {
  namespace at = archive_test;
  Packer().UseRealSevenZip();
  const std::string place = scratch + "out place" + kSeparator;
  std::filesystem::create_directory(PathFromUtf8(place));
  const std::string record = scratch + "viewer-record";
  WriteSettings(SettingsFile(),
                "[Viewer]\nSelected=2\nZipViewer=" + RecordingViewer(record) + "\n[MRU]\nmru1=" + place + "\n");
  const std::string uber = otherFolder +
                           "\xC3\xBC"
                           "ber";
  WriteFile(otherFolder + "one file.txt", "1");
  WriteFile(uber + kSeparator + "zwei.txt", "2");
  SetParameters({TextFromUtf8(otherFolder + "one file.txt"), TextFromUtf8(uber)});

  scripted::Then([] { scripted::UserTypes(NameField, u"backup.7z"); });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kReturn); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_TRUE(scripted::Scripted().messages.empty());
  EXPECT_EQ(at::ArchiveNames(PathFromUtf8(place + "backup.7z")), (std::vector<std::string>{"one file.txt",
                                                                                           "\xC3\xBC"
                                                                                           "ber",
                                                                                           "\xC3\xBC"
                                                                                           "ber/zwei.txt"}));
  EXPECT_EQ(RecordedArguments(PathFromUtf8(record)), std::vector<std::string>{place + "backup.7z"});
  // The found packer is not stored; the place is kept.
  bool stored = true;
  SettingsValue(SettingsFile(), "Command", "ZipCommand", &stored);
  EXPECT_FALSE(stored);
  EXPECT_EQ(SettingsValue(SettingsFile(), "MRU", "mru1"), place);
}

TEST_F(ArchiveStartUpTest, PathsGivenRelativeToTheStartingFolderArePackedFromThere) {
  namespace at = archive_test;
  Packer().UseRealSevenZip();
  const std::string place = scratch + "out" + kSeparator;
  std::filesystem::create_directory(PathFromUtf8(place));
  const std::string viewer = Utf8FromPath(MakeStandIn(bin, "viewer"));
  WriteSettings(SettingsFile(), "[Viewer]\nSelected=2\nZipViewer=" + viewer + "\n[MRU]\nmru1=" + place + "\n");
  // As a shell passes them: relative to the folder the program was started in.
  WriteFile(otherFolder + "notes.txt", "n");
  WriteFile(otherFolder + "sub" + kSeparator + "inner.txt", "i");
  SetParameters({u"notes.txt", u"sub"});

  scripted::Then([] { scripted::UserTypes(NameField, u"rel.zip"); });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kReturn); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_TRUE(scripted::Scripted().messages.empty());
  // The list holds the paths as given; the program itself ends in its own folder.
  EXPECT_EQ(ReadFile(runtimeFolder + "PackList.txt"),
            "\xEF\xBB\xBF"
            "notes.txt\r\nsub\r\n");
  EXPECT_EQ(at::ArchiveNames(PathFromUtf8(place + "rel.zip")),
            (std::vector<std::string>{"notes.txt", "sub", "sub/inner.txt"}));
}

}  // namespace
}  // namespace quillbox::testing
