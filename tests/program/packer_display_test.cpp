// Which packer is found and how the settings panel shows it.
#include <gtest/gtest.h>

#include <functional>

#include "archive/packer_command.h"
#include "program/archive_fixture.h"

namespace quillbox::archive_test {
namespace {

const Text kDefaultTemplate = u"a \"%zipfile%\" @%temp%/PackList.txt";
constexpr toolkit::Colour kRed = toolkit::Rgb(204, 0, 0);

class PackerDisplayTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    // Only the scratch bin: no packer unless a test puts one there.
    env.Set("PATH", bin.string());
  }

  void ExpectNotFound() {
    EXPECT_EQ(scripted::TextOf(CommandText), u"Command line packer not found");
    EXPECT_EQ(scripted::FindGadget(CommandText)->colour, kRed);
    EXPECT_TRUE(scripted::FindGadget(LocatePackerButton)->enabled);
  }

  void ExpectFound(const Text& shown, toolkit::Colour colour) {
    EXPECT_EQ(scripted::TextOf(CommandText), shown);
    EXPECT_EQ(scripted::FindGadget(CommandText)->colour, colour);
    EXPECT_FALSE(scripted::FindGadget(LocatePackerButton)->enabled);
  }
};

TEST_F(PackerDisplayTest, APackerFoundOnPathGetsTheDefaultTemplate) {
  WriteScript(bin / "7z", "exit 0\n");
  const struct {
    int packCount;
    toolkit::Colour colour;
  } cases[] = {{1, 0}, {0, 0x777777}};
  for (const auto& c : cases) {
    program = Program();
    program.archive.PackCount = c.packCount;
    program.archive.ZipArguments = u"stored arguments give way to the template";
    UpdatePackerDisplay(program);
    EXPECT_EQ(U(program.archive.ZipCommand), (bin / "7z").string());
    EXPECT_EQ(program.archive.ZipArguments, kDefaultTemplate);
    ExpectFound(u"7z " + kDefaultTemplate, c.colour);
  }
}

TEST_F(PackerDisplayTest, AStoredCommandIsAcceptedWhenItsFileNameBeginsWith7) {
  WriteScript(bin / "7z", "exit 0\n");
  WriteScript(root / "tools" / "7za.exe", "exit 0\n");
  WriteScript(root / "tools" / "pack.exe", "exit 0\n");
  const struct {
    const char* command;
    const char16_t* arguments;
    const char16_t* shown;  // nothing: refused
  } cases[] = {
      {"tools/7za.exe", u"", u"7za.exe a \"%zipfile%\" @%temp%/PackList.txt"},
      {"tools/7za.exe", u"u -tzip \"%zipfile%\" @list", u"7za.exe u -tzip \"%zipfile%\" @list"},
      // Refused even with a packer on PATH: the system is searched only when none was set.
      {"tools/pack.exe", u"x", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    program = Program();
    program.archive.PackCount = 2;
    program.archive.ZipCommand = T((root / c.command).string());
    program.archive.ZipArguments = c.arguments;
    UpdatePackerDisplay(program);
    if (c.shown == nullptr) {
      EXPECT_TRUE(program.archive.ZipCommand.empty());
      ExpectNotFound();
    } else {
      EXPECT_EQ(U(program.archive.ZipCommand), (root / c.command).string());
      ExpectFound(c.shown, 0);
    }
  }
}

TEST_F(PackerDisplayTest, NoUsablePackerShowsTheRedNotFound) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    bool commandKept;
  } cases[] = {
      {"nothing on PATH", [] {}, false},
      {"an empty 7z", [this] { WriteScript(bin / "7z", ""); fs::resize_file(bin / "7z", 0); }, true},
      {"a 7z folder", [this] { fs::create_directory(bin / "7zz"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(bin);
    fs::create_directory(bin);
    c.arrange();
    program = Program();
    program.archive.PackCount = 1;
    UpdatePackerDisplay(program);
    EXPECT_EQ(program.archive.ZipCommand.empty(), !c.commandKept);
    ExpectNotFound();
  }
}

TEST_F(PackerDisplayTest, LocatingThePackerAsksForIt) {
  const fs::path located = root / "elsewhere" / "7z.exe";
  WriteScript(located, "exit 0\n");
  scripted::Scripted().requesterAnswers.push_back(T(located.string()));
  program.archive.PackCount = 1;
  program.archive.ZipArguments = kDefaultTemplate;
  LocatePacker(program);
  UpdatePackerDisplay(program);
  ASSERT_EQ(scripted::Scripted().requesters.size(), 1u);
  const scripted::RequesterCall& asked = scripted::Scripted().requesters[0];
  EXPECT_EQ(asked.kind, scripted::RequesterCall::kOpenFile);
  EXPECT_EQ(asked.title, u"Locate 7z.exe");
  EXPECT_EQ(asked.start, u"7z.exe");
  EXPECT_EQ(asked.filter, u"7z executable | 7z.exe");
  EXPECT_EQ(U(program.archive.ZipCommand), located.string());
  ExpectFound(u"7z.exe " + kDefaultTemplate, 0);
  program.settings.CurrentSection = u"Command";
  EXPECT_EQ(U(SettingsAccess(program.settings, Read, u"ZipCommand", Text())), located.string());

  // Cancelled: the command is dropped and the system is searched again (nothing there).
  LocatePacker(program);
  EXPECT_TRUE(program.archive.ZipCommand.empty());
  UpdatePackerDisplay(program);
  ExpectNotFound();
  // Only a picked file is stored.
  program.settings.CurrentSection = u"Command";
  EXPECT_EQ(U(SettingsAccess(program.settings, Read, u"ZipCommand", Text())), located.string());
}

}  // namespace
}  // namespace quillbox::archive_test
