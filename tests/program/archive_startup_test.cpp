// The archive job's part of a whole start-up: the packing list, the label and
// the packer display, as the program shows them before the user acts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "program/archive_fixture.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"
#include "window/main_window.h"

namespace quillbox::testing {
namespace {

class ArchiveStartUpTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const char* path = std::getenv("PATH");
    savedPath_ = path == nullptr ? std::string() : std::string(path);
    // Only a scratch bin: the test decides whether a packer is there.
    bin = scratch + "bin/";
    std::filesystem::create_directory(bin);
    archive_test::SetVariable("PATH", bin);
  }
  void TearDown() override {
    archive_test::SetVariable("PATH", savedPath_);
    ProgramTest::TearDown();
  }

  // Runs the program until the user, doing nothing else, presses Escape.
  int RunUntilEscape() {
    scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
    return Run();
  }

  std::string bin;

 private:
  std::string savedPath_;
};

TEST_F(ArchiveStartUpTest, WithAPackerAndParametersTheListIsWrittenAndTheCommandShownInBlack) {
  WriteFile(bin + "7z", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(bin + "7z", std::filesystem::perms::owner_all);
  SetParameters({u"a.txt", u"My File.doc"});
  EXPECT_EQ(RunUntilEscape(), 0);
  EXPECT_EQ(ReadFile(runtimeFolder + "PackList.txt"), "\xEF\xBB\xBF" "a.txt\r\nMy File.doc\r\n");
  EXPECT_EQ(scripted::TextOf(PackCountLabel), u"2 items in packing list");
  EXPECT_EQ(scripted::TextOf(CommandText), u"7z a \"%zipfile%\" @%temp%/PackList.txt");
  EXPECT_EQ(scripted::FindGadget(CommandText)->colour, 0u);
  EXPECT_FALSE(scripted::FindGadget(LocatePackerButton)->enabled);
  EXPECT_LT(scripted::Scripted().window.clientHeight, kExpandedFromHeight);
  // A packer found on the system is found again at every start, never stored.
  bool stored = true;
  SettingsValue(SettingsInConfig(), "Command", "ZipCommand", &stored);
  EXPECT_FALSE(stored);
}

TEST_F(ArchiveStartUpTest, WithoutAPackerTheSettingsPanelOpensOnTheRedMessage) {
  EXPECT_EQ(RunUntilEscape(), 0);
  EXPECT_EQ(scripted::TextOf(CommandText), u"Command line packer not found");
  EXPECT_EQ(scripted::FindGadget(CommandText)->colour, toolkit::Rgb(204, 0, 0));
  EXPECT_TRUE(scripted::FindGadget(LocatePackerButton)->enabled);
  EXPECT_GE(scripted::Scripted().window.clientHeight, kExpandedFromHeight);
  EXPECT_TRUE(scripted::TextOf(PackCountLabel).empty());
  EXPECT_FALSE(Exists(runtimeFolder + "PackList.txt"));
}

TEST_F(ArchiveStartUpTest, StoredCommandAndArgumentsAreUsedAsTheyStand) {
  WriteFile(bin + "7za.exe", "#!/bin/sh\nexit 0\n");
  WriteSettings(SettingsInConfig(), "[Command]\nZipCommand=" + bin + "7za.exe\nZipArguments=u \"%zipfile%\" @list\n");
  EXPECT_EQ(RunUntilEscape(), 0);
  EXPECT_EQ(scripted::TextOf(CommandText), u"7za.exe u \"%zipfile%\" @list");
  EXPECT_EQ(scripted::FindGadget(CommandText)->colour, 0x777777u);  // nothing to pack
}

TEST_F(ArchiveStartUpTest, TheUserNamesTheArchivePressesReturnAndTheProgramPacksOpensAndEnds) {
  namespace at = archive_test;
  archive_test::SetVariable("PATH", bin + ":/usr/bin:/bin");
  const std::string place = scratch + "out place/";
  std::filesystem::create_directory(place);
  const std::string record = scratch + "viewer-record";
  at::WriteScript(bin + "viewer", "printf '%s|' \"$@\" > '" + record + ".part' && mv '" + record + ".part' '" + record + "'\n");
  WriteSettings(SettingsInConfig(), "[Viewer]\nSelected=2\nZipViewer=" + bin + "viewer\n[MRU]\nmru1=" + place + "\n");
  WriteFile(otherFolder + "one file.txt", "1");
  WriteFile(otherFolder + "\xC3\xBC" "ber/zwei.txt", "2");
  SetParameters({TextFromUtf8(otherFolder + "one file.txt"), TextFromUtf8(otherFolder + "\xC3\xBC" "ber")});

  scripted::Then([] { scripted::UserTypes(NameField, u"backup.7z"); });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kReturn); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(program.frame.QuitReason, kQuitAfterAction);
  EXPECT_TRUE(scripted::Scripted().messages.empty());
  EXPECT_EQ(at::ArchiveNames(place + "backup.7z"),
            (std::vector<std::string>{"one file.txt", "\xC3\xBC" "ber", "\xC3\xBC" "ber/zwei.txt"}));
  for (int i = 0; i < 200 && !Exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadFile(record), place + "backup.7z|");
  // The found packer is not stored; the place is kept.
  bool stored = true;
  SettingsValue(SettingsInConfig(), "Command", "ZipCommand", &stored);
  EXPECT_FALSE(stored);
  EXPECT_EQ(SettingsValue(SettingsInConfig(), "MRU", "mru1"), place);
}

TEST_F(ArchiveStartUpTest, PathsGivenRelativeToTheStartingFolderArePackedFromThere) {
  namespace at = archive_test;
  archive_test::SetVariable("PATH", bin + ":/usr/bin:/bin");
  const std::string place = scratch + "out/";
  std::filesystem::create_directory(place);
  WriteSettings(SettingsInConfig(), "[Viewer]\nSelected=2\nZipViewer=/bin/true\n[MRU]\nmru1=" + place + "\n");
  // As a shell passes them: relative to the folder the program was started in.
  WriteFile(otherFolder + "notes.txt", "n");
  WriteFile(otherFolder + "sub/inner.txt", "i");
  SetParameters({u"notes.txt", u"sub"});

  scripted::Then([] { scripted::UserTypes(NameField, u"rel.zip"); });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kReturn); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(program.frame.QuitReason, kQuitAfterAction);
  EXPECT_TRUE(scripted::Scripted().messages.empty());
  // The list holds the paths as given; the program itself ends in its own folder.
  EXPECT_EQ(ReadFile(runtimeFolder + "PackList.txt"), "\xEF\xBB\xBF" "notes.txt\r\nsub\r\n");
  EXPECT_EQ(at::ArchiveNames(place + "rel.zip"), (std::vector<std::string>{"notes.txt", "sub", "sub/inner.txt"}));
}

}  // namespace
}  // namespace quillbox::testing
