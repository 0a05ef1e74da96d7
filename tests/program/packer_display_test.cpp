// Which packer is found and how the settings panel shows it.
#include <gtest/gtest.h>

#include <functional>

#include "archive/packer_command.h"
#include "frame/hand_over.h"
#include "frame/startup.h"
#include "program/archive_fixture.h"
#include "window/packer_display.h"

namespace quillbox::archive_test {
namespace {

using testing::kDefaultTemplate;

// The name the installed packer is found under, as the panel shows it.
const Text kPackerName = T(testing::InstalledPacker::FileName());
constexpr toolkit::TextColour kRed = toolkit::TextColour::kError;

// Each test arranges a packer or none, lets UpdatePackerDisplay work on the archive state and the
// window, then checks the result through ExpectFound or ExpectNotFound. SetUp confines the search
// to the scratch folder, so a 7-Zip really installed on the machine cannot change the outcome.
class PackerDisplayTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    // Only the scratch bin: no packer unless a test puts one there.
    Packer().LookIn(bin);
  }

  // Text, colour and button are checked together because they must agree: the button to locate a
  // packer is enabled exactly when the panel reports none. The gadgets must already exist, since
  // the found pointer is used directly.
  void ExpectNotFound() {
    EXPECT_EQ(scripted::TextOf(CommandText), u"Command line packer not found");
    EXPECT_EQ(scripted::FindGadget(CommandText)->colour, kRed);
    EXPECT_TRUE(scripted::FindGadget(LocatePackerButton)->enabled);
  }

  // The colour is the caller's to give, as it depends on the number of items to pack and not on
  // the packer: normal from one item up, dimmed at 0.
  void ExpectFound(const Text& shown, toolkit::TextColour colour) {
    EXPECT_EQ(scripted::TextOf(CommandText), shown);
    EXPECT_EQ(scripted::FindGadget(CommandText)->colour, colour);
    EXPECT_FALSE(scripted::FindGadget(LocatePackerButton)->enabled);
  }
};

TEST_F(PackerDisplayTest, AnInstalledPackerGetsTheDefaultTemplate) {
  const fs::path installed = testing::MakeStandIn(bin, "7z");
  const struct {
    int packCount;
    toolkit::TextColour colour;
  } cases[] = {{1, toolkit::TextColour::kNormal}, {0, toolkit::TextColour::kDimmed}};
  for (const auto& c : cases) {
    // A fresh state empties ZipCommand. Without this the second case would start with the command
    // found by the first and would test a stored command instead of a search.
    program = Program();
    program.archive.PackCount = c.packCount;
    program.archive.ZipArguments = u"stored arguments give way to the template";
    UpdatePackerDisplay(program.archive, program.window);
    EXPECT_EQ(program.archive.ZipCommand, installed.u16string());
    EXPECT_EQ(program.archive.ZipArguments, kDefaultTemplate);
    ExpectFound(kPackerName + u" " + kDefaultTemplate, c.colour);
  }
}

TEST_F(PackerDisplayTest, AStoredCommandIsAcceptedWhenItsFileNameBeginsWith7) {
  testing::MakeStandIn(bin, "7z");
  // Both scripts have the same content, so only the file name can explain why one is accepted and
  // the other refused.
  WriteScript(root / "tools" / "7za.exe", "exit 0\n");
  WriteScript(root / "tools" / "pack.exe", "exit 0\n");
  const struct {
    const char* file;  // in the folder tools
    const char16_t* arguments;
    // A stored command keeps its own arguments, and only empty ones give way to the default
    // template. The panel shows the file name without its folder.
    Text shown;  // empty: refused
  } cases[] = {
      {"7za.exe", u"", u"7za.exe " + kDefaultTemplate},
      {"7za.exe", u"u -tzip \"%zipfile%\" @list", u"7za.exe u -tzip \"%zipfile%\" @list"},
      // Refused even with a packer installed: the system is searched only when none was set.
      {"pack.exe", u"x", Text()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Text command = (root / "tools" / c.file).u16string();
    program = Program();
    program.archive.PackCount = 2;
    program.archive.ZipCommand = command;
    program.archive.ZipArguments = c.arguments;
    UpdatePackerDisplay(program.archive, program.window);
    // A refused command is cleared, not replaced by the packer waiting in bin. An accepted one
    // keeps its full path in ZipCommand, though the panel shows only its last part.
    if (c.shown.empty()) {
      EXPECT_TRUE(program.archive.ZipCommand.empty());
      ExpectNotFound();
    } else {
      EXPECT_EQ(program.archive.ZipCommand, command);
      ExpectFound(c.shown, toolkit::TextColour::kNormal);
    }
  }
}

TEST_F(PackerDisplayTest, NoUsablePackerShowsTheRedNotFound) {
  const fs::path packerFile = bin / T(testing::InstalledPacker::FileName());
#ifdef _WIN32
  // The registry names the folder, and 7z.exe in it is taken, whatever is there.
  constexpr bool kNamedFileIsTaken = true;
#else
  // A search of PATH passes over what is no program.
  constexpr bool kNamedFileIsTaken = false;
#endif
  const struct {
    const char* what;
    std::function<void()> arrange;
    // Whether ZipCommand is still filled afterwards. This is separate from what the panel shows: a
    // command can be kept while its file is missing, empty or a folder, and the panel then still
    // says not found.
    bool commandKept;
  } cases[] = {
      {"nothing installed", [this] { Packer().LookNowhere(); }, false},
      {"no packer where the system looks", [] {}, kNamedFileIsTaken},
      {"an empty packer",
       [&] {
         WriteScript(packerFile, "");
         // Cut to zero bytes, whatever WriteScript put in the file. The search accepts such a file
         // on every platform, so here it is the display that has to turn it down.
         fs::resize_file(packerFile, 0);
       },
       true},
      {"a folder in the packer's place", [&] { fs::create_directory(packerFile); }, kNamedFileIsTaken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier cases leave a file or a folder under the packer's name, and the first one switches
    // the search off, so both the folder and the search are set up anew.
    fs::remove_all(bin);
    fs::create_directory(bin);
    Packer().LookIn(bin);
    c.arrange();
    program = Program();
    program.archive.PackCount = 1;
    UpdatePackerDisplay(program.archive, program.window);
    EXPECT_EQ(program.archive.ZipCommand.empty(), !c.commandKept);
    ExpectNotFound();
  }
}

#ifdef _WIN32
// Beyond the user's own registration: 7-Zip installed for everyone, or found
// where its installers put it. Taken as the registry's answer is: with the
// default template, shown, and never written to the settings.
TEST_F(PackerDisplayTest, SevenZipForEveryoneOrInProgramFilesIsFound) {
  const fs::path first = root / "first", second = root / "second", bare = root / "bare";
  testing::MakeStandIn(first, "7z");
  testing::MakeStandIn(second, "7z");
  const fs::path programFiles = root / "Program Files", programFilesX86 = root / "Program Files (x86)";
  testing::MakeStandIn(programFilesX86 / "7-Zip", "7z");
  fs::create_directories(bare);
  // The 7-Zip folder is there but holds no 7z.exe, so finding the folder alone must not count as
  // finding the packer.
  fs::create_directories(programFiles / "7-Zip");
  const fs::path emptyPacker = root / "empty" / "7-Zip" / "7z.exe";
  WriteScript(emptyPacker, "");
  fs::resize_file(emptyPacker, 0);
  const auto InSecond = [&] { Packer().InstallForEveryone(L"Path", second); };
  const struct {
    const char* what;
    std::function<void()> arrange;
    fs::path found;  // empty: none
    // False with a path in found means the command is set but its file is missing: ZipCommand
    // holds that path while the panel reports no packer.
    bool exists;
  } cases[] = {
      {"everyone's Path", [&] { Packer().InstallForEveryone(L"Path", first); }, first / "7z.exe", true},
      {"everyone's Path ending in a backslash", [&] { Packer().InstallForEveryone(L"Path", first.wstring() + L"\\"); },
       first / "7z.exe", true},
      {"Path64 alone", [&] { Packer().InstallForEveryone(L"Path64", first); }, first / "7z.exe", true},
      {"Path32 alone", [&] { Packer().InstallForEveryone(L"Path32", first); }, first / "7z.exe", true},
      {"Path before Path64 and Path32",
       [&] {
         // Only Path points to the second folder, and it is registered last. Getting second /
         // "7z.exe" therefore shows that Path wins over the other two values.
         Packer().InstallForEveryone(L"Path32", first);
         Packer().InstallForEveryone(L"Path64", first);
         InSecond();
       },
       second / "7z.exe", true},
      {"the user's own before everyone's",
       [&] {
         InSecond();
         Packer().LookIn(first);
       },
       first / "7z.exe", true},
      // A registered folder is the answer even when 7z.exe is gone from it.
      {"registered before Program Files",
       [&] {
         // Program Files holds a working packer here, yet the empty registered folder is still the
         // answer, so the search does not go on after a registration.
         Packer().InstallForEveryone(L"Path", bare);
         Packer().SetProgramFiles(L"ProgramW6432", programFilesX86);
       },
       bare / "7z.exe", false},
      {"the 64-bit Program Files", [&] { Packer().SetProgramFiles(L"ProgramW6432", programFilesX86); },
       programFilesX86 / "7-Zip" / "7z.exe", true},
      {"the 32-bit Program Files when the others have none",
       [&] {
         // The first place has a 7-Zip folder without the program, the second does not exist, and
         // only the third holds a packer, so the search must pass over both kinds of failure.
         Packer().SetProgramFiles(L"ProgramW6432", programFiles);
         Packer().SetProgramFiles(L"ProgramFiles", root / "missing");
         Packer().SetProgramFiles(L"ProgramFiles(x86)", programFilesX86);
       },
       programFilesX86 / "7-Zip" / "7z.exe", true},
      {"an empty 7z.exe in Program Files is passed over",
       [&] {
         Packer().SetProgramFiles(L"ProgramW6432", root / "empty");
         Packer().SetProgramFiles(L"ProgramFiles", programFilesX86);
       },
       programFilesX86 / "7-Zip" / "7z.exe", true},
      {"Program Files without 7-Zip", [&] { Packer().SetProgramFiles(L"ProgramFiles", programFiles); }, fs::path(),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before registered; "Path64 alone" would otherwise still see Path.
    Packer().LookNowhere();
    c.arrange();
    program = Program();
    program.archive.PackCount = 1;
    UpdatePackerDisplay(program.archive, program.window);
    EXPECT_EQ(program.archive.ZipCommand, c.found.u16string());
    if (c.exists) {
      EXPECT_EQ(program.archive.ZipArguments, kDefaultTemplate);
      ExpectFound(u"7z.exe " + kDefaultTemplate, toolkit::TextColour::kNormal);
    } else {
      ExpectNotFound();
    }
    program.settings.CurrentSection = u"Command";
    // The fallback text comes back only if no ZipCommand is stored, which shows that a packer
    // found by searching is not saved.
    EXPECT_EQ(SettingsAccess(program.settings, SettingsMode::kRead, u"ZipCommand", u"(none)"), u"(none)");
  }
}
#endif

TEST_F(PackerDisplayTest, LocatingThePackerAsksForIt) {
  const fs::path located = root / "elsewhere" / "7z.exe";
  // Outside bin, so only the requester's answer can lead to this file.
  WriteScript(located, "exit 0\n");
  // One answer for two calls of LocatePacker: the first takes it, and the second finds none left
  // and counts as cancelled.
  scripted::Scripted().requesterAnswers.push_back(located.u16string());
  program.archive.PackCount = 1;
  program.archive.ZipArguments = kDefaultTemplate;
  LocatePacker(program.archive, program.settings);
  UpdatePackerDisplay(program.archive, program.window);
  // Asserted, because the next line reads the first entry and would be out of range without one.
  ASSERT_EQ(scripted::Scripted().requesters.size(), 1u);
  const scripted::RequesterCall& asked = scripted::Scripted().requesters[0];
  EXPECT_EQ(asked.kind, scripted::RequesterCall::kOpenFile);
  EXPECT_EQ(asked.title, u"Locate 7z.exe");
  EXPECT_EQ(asked.start, u"7z.exe");
  EXPECT_EQ(asked.filter, u"7z executable | 7z.exe");
  EXPECT_EQ(program.archive.ZipCommand, located.u16string());
  ExpectFound(u"7z.exe " + kDefaultTemplate, toolkit::TextColour::kNormal);
  program.settings.CurrentSection = u"Command";
  EXPECT_EQ(SettingsAccess(program.settings, SettingsMode::kRead, u"ZipCommand", Text()), located.u16string());

  // Cancelled: the command is dropped and the system is searched again (nothing there).
  LocatePacker(program.archive, program.settings);
  // Checked before the display is updated, since that update searches again and could fill the
  // command.
  EXPECT_TRUE(program.archive.ZipCommand.empty());
  UpdatePackerDisplay(program.archive, program.window);
  ExpectNotFound();
  // Only a picked file is stored.
  program.settings.CurrentSection = u"Command";
  EXPECT_EQ(SettingsAccess(program.settings, SettingsMode::kRead, u"ZipCommand", Text()), located.u16string());
}

// A later start's paths change the count and the list, nothing else: the
// panel a missing packer opened stays open, and a packer that appeared on
// PATH since the start is not suddenly shown as found.
TEST_F(PackerDisplayTest, AHandOverShowsTheCountWithoutLookingForThePackerAgain) {
  WriteFile(root / "in" / "a.txt", "a");
  WriteFile(root / "in" / "b.txt", "b");
  // This file is never created and its name does not begin with 7, so the start ends with no
  // packer and the panel open.
  WriteSettings(SettingsBesideProgram(), "[Command]\r\nZipCommand=" + U8(root / "tools" / "zip") + "\r\n");
  StartWith({U8(root / "in" / "a.txt")});
  ASSERT_TRUE(StartUp(program));
  ExpectNotFound();
  const int openHeight = scripted::Scripted().window.clientHeight;

  // Put where a new search would find it, so the checks below fail if the hand-over searches
  // again.
  testing::MakeStandIn(bin, "7z");
  EXPECT_TRUE(TakeHandedOverPaths(program, {T(U8(root / "in" / "b.txt"))}));
  // One item from the start, a.txt, and one handed over, b.txt.
  EXPECT_EQ(program.archive.PackCount, 2);
  ExpectNotFound();
  EXPECT_TRUE(program.archive.ZipCommand.empty());
  EXPECT_EQ(scripted::Scripted().window.clientHeight, openHeight);
  ShutDown(program);
}

}  // namespace
}  // namespace quillbox::archive_test
