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
    scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  }
  void TearDown() override {
    archive_test::SetVariable("PATH", savedPath_);
    ProgramTest::TearDown();
  }

  std::string bin;

 private:
  std::string savedPath_;
};

TEST_F(ArchiveStartUpTest, WithAPackerAndParametersTheListIsWrittenAndTheCommandShownInBlack) {
  WriteFile(bin + "7z", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(bin + "7z", std::filesystem::perms::owner_all);
  SetParameters({u"a.txt", u"My File.doc"});
  EXPECT_EQ(Run(), 0);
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
  EXPECT_EQ(Run(), 0);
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
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(scripted::TextOf(CommandText), u"7za.exe u \"%zipfile%\" @list");
  EXPECT_EQ(scripted::FindGadget(CommandText)->colour, 0x777777u);  // nothing to pack
}

}  // namespace
}  // namespace quillbox::testing
