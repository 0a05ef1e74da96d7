// Whole runs along the two main paths, from start-up with its parameters to
// the settings file written at exit, with the real 7-Zip and a viewer that
// records how it was started.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program/installed_packer.h"
#include "program/native_paths.h"
#include "program/stand_in.h"
#include "program/window_fixture.h"
#include "program/hidden_run.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::MakeStandIn;
using testing::PathFromUtf8;
using testing::RealSevenZip;
using testing::RecordedArguments;
using testing::Utf8FromPath;
using testing::WindowTest;

// Each test here writes its settings and parameters first, queues the user's steps with
// scripted::Then, and only then calls Run, which plays the steps. What the program left on disk is
// read after Run has returned.
class WholeRunTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Packer().UseRealSevenZip();
    record = PathFromUtf8(Path("viewer-record"));
    viewer = Utf8FromPath(MakeStandIn(bin, "viewer", {.record = record}));
  }

  // The viewer's arguments; empty when it did not run within a while.
  std::vector<std::string> ViewerArguments() const { return RecordedArguments(record); }

  // The real 7-Zip, run by the test itself; true when it succeeded.
  static bool SevenZip(const std::vector<Text>& arguments) {
    sys::RunRequest request;
    request.program = TextFromUtf8(RealSevenZip());
    request.arguments = arguments;
    const sys::RunResult run = testing::RunHidden(request);
    // Only exit code 0 counts. 7-Zip ends with 1 for a warning, so a run that merely warned is a
    // failure here as well.
    return run.exited && run.exitCode == 0;
  }

  // UTF-8, so that it can go straight into the ZipViewer line of the settings text and be compared
  // with the value read back.
  std::string viewer;
  std::filesystem::path record;
};

// Starts with Desk as the first kept place and Backups as the second, so packing into Backups must
// swap the two in the settings file.
TEST_F(WholeRunTest, TwoFilesPackedIntoANewArchiveInAChosenKeptPlace) {
  const std::string desk = Folder("Desk");
  const std::string backups = Folder("Backups");
  WriteFile(Path("in/one.txt"), "first file\n");
  WriteFile(Path("in/two.txt"), "second file\n");
  SetParameters({TextFromUtf8(Path("in/one.txt")), TextFromUtf8(Path("in/two.txt"))});
  // Folder returns paths that end with the separator, and the kept places are written and compared
  // in that form.
  WriteSettings(SettingsFile(), "[Viewer]\r\nSelected=2\r\nZipViewer=" + viewer + "\r\n[MRU]\r\nmru1=" + desk +
                                    "\r\nmru2=" + backups + "\r\n");

  // Right below the first place the items' folder is offered; the second kept place follows.
  scripted::Then([] { scripted::UserSelects(PlacesCombo, 2); });
  // A step is played only when no event is waiting, so the program has handled the new place
  // before the name is typed, and the name before the next step looks at the button.
  scripted::Then([] { scripted::UserTypes(NameField, u"backup.zip"); });
  // The place and the button text are checked inside the step, because Return sets off the action
  // that ends the run. The folder is captured by value, as the step runs later, within Run.
  scripted::Then([this, backups] {
    EXPECT_EQ(CurrentPlace(), backups);
    EXPECT_EQ(TextOf(ActionButton), "Create in ..Backups");
    scripted::UserPresses(toolkit::Key::kReturn);
  });
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  // ranDry would be set if the script had ended with the program still waiting. False shows that
  // the program quit by itself and was not closed by the scripted toolkit.
  EXPECT_FALSE(Scripted().ranDry);
  EXPECT_TRUE(Scripted().messages.empty());
  const std::string archive = backups + "backup.zip";
  const std::string unpacked = Folder("unpacked");
  // 7-Zip takes the target folder joined to -o without a space. A failed unpacking stops the test,
  // as the comparisons below would have nothing to read.
  ASSERT_TRUE(SevenZip({u"x", TextFromUtf8("-o" + unpacked), TextFromUtf8(archive)}));
  // The list is compared as a whole, so an additional entry fails too. The names come without
  // "in/", which shows that the items are stored without their folder.
  EXPECT_EQ(FilesBelow(unpacked), (std::vector<std::string>{"one.txt", "two.txt"}));
  EXPECT_EQ(ReadFile(unpacked + "one.txt"), "first file\n");
  EXPECT_EQ(ReadFile(unpacked + "two.txt"), "second file\n");
  EXPECT_EQ(ViewerArguments(), std::vector<std::string>{archive});
  // The chosen place went first and stays kept; the viewer choice is written.
  EXPECT_EQ(SettingsValue(SettingsFile(), "MRU", "mru1"), backups);
  // The kept places went in as Desk, Backups and come out as Backups, Desk.
  EXPECT_EQ(SettingsValue(SettingsFile(), "MRU", "mru2"), desk);
  EXPECT_EQ(SettingsValue(SettingsFile(), "Viewer", "Selected"), "2");
  EXPECT_EQ(SettingsValue(SettingsFile(), "Viewer", "ZipViewer"), viewer);
}

// An existing archive arrives by drop and not as a parameter, and its extension is in capitals, so
// recognising it must not depend on case.
TEST_F(WholeRunTest, ADroppedArchiveIsOpenedUnchanged) {
  const std::string old = Folder("Old");
  WriteFile(Path("Old/content.txt"), "kept inside\n");
  ASSERT_TRUE(SevenZip({u"a", u"-tzip", TextFromUtf8(old + "Keep.ZIP"), TextFromUtf8(old + "content.txt")}));
  const std::string before = ReadFile(old + "Keep.ZIP");
  // Without this, two empty reads would compare equal at the end and the test would pass without
  // having shown anything.
  ASSERT_FALSE(before.empty());
  WriteSettings(SettingsFile(), "[Viewer]\r\nSelected=2\r\nZipViewer=" + viewer + "\r\n");

  scripted::Then([this] { scripted::UserDrops({TextFromUtf8(Path("Old/Keep.ZIP"))}); });
  scripted::Then([this, old] {
    EXPECT_EQ(CurrentPlace(), old);
    EXPECT_EQ(TextOf(NameField), "Keep.ZIP");
    EXPECT_EQ(TextOf(ActionButton), "Open");
    scripted::UserPresses(toolkit::Key::kReturn);
  });
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_TRUE(Scripted().messages.empty());
  // Compares every byte, so even a rewrite with the same content inside would be noticed if it
  // changed a time or an offset.
  EXPECT_EQ(ReadFile(old + "Keep.ZIP"), before);
  EXPECT_EQ(ViewerArguments(), std::vector<std::string>{old + "Keep.ZIP"});
  // The dropped place was not kept: only the desktop, kept from the start, is written.
  EXPECT_EQ(SettingsValue(SettingsFile(), "MRU", "mru1"), DesktopPlace());
  // Starts as true so that the check below passes only if SettingsValue itself reports the key as
  // absent.
  bool second = true;
  SettingsValue(SettingsFile(), "MRU", "mru2", &second);
  EXPECT_FALSE(second);
}

// With StartInItemsFolder=1 the run begins in the items' folder although Desk is the first kept
// place, so no step selects a place.
TEST_F(WholeRunTest, PackedIntoTheItemsFolderItBecomesARecentPlace) {
  const std::string desk = Folder("Desk");
  const std::string in = Folder("in");
  WriteFile(Path("in/one.txt"), "first file\n");
  SetParameters({TextFromUtf8(Path("in/one.txt"))});
  WriteSettings(SettingsFile(), "[Viewer]\r\nSelected=2\r\nZipViewer=" + viewer +
                                    "\r\n[Pack]\r\nStartInItemsFolder=1\r\n[MRU]\r\nmru1=" + desk + "\r\n");
  scripted::Then([] { scripted::UserTypes(NameField, u"here.zip"); });
  scripted::Then([this, in] {
    EXPECT_EQ(CurrentPlace(), in);
    EXPECT_TRUE(Checked(ItemsFolderCheck));
    scripted::UserPresses(toolkit::Key::kReturn);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_TRUE(Exists(in + "here.zip"));
  // The folder was not among the kept places before. It enters at the top and pushes Desk from
  // mru1 to mru2.
  EXPECT_EQ(SettingsValue(SettingsFile(), "MRU", "mru1"), in);
  EXPECT_EQ(SettingsValue(SettingsFile(), "MRU", "mru2"), desk);
}

// Two runs share one archive: the first has no items and creates it empty, the second is given a
// file and adds it.
TEST_F(WholeRunTest, AnEmpty7zIsA7zArchiveThatThenTakesFiles) {
  const std::string desk = Folder("Desk");
  WriteSettings(SettingsFile(), "[Viewer]\r\nSelected=2\r\nZipViewer=" + viewer + "\r\n[MRU]\r\nmru1=" + desk + "\r\n");
  scripted::Then([] { scripted::UserTypes(NameField, u"empty.7z"); });
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kReturn); });
  EXPECT_EQ(Run(), 0);
  // The length 12 is needed because the literal holds a zero byte. Without it the string would end
  // after six bytes. With the 20 zeros the expected file is 32 bytes long.
  const std::string empty = std::string("7z\xBC\xAF\x27\x1C\x00\x04\x8D\x9B\xD5\x0F", 12) + std::string(20, '\0');
  EXPECT_EQ(ReadFile(desk + "empty.7z"), empty);
  // 7-Zip lists it as a 7z archive of nothing.
  EXPECT_TRUE(SevenZip({u"l", u"-t7z", TextFromUtf8(desk + "empty.7z")}));

  // No settings are written for the second run, yet its archive is looked for in Desk again, so
  // the place has to carry over from the first.
  Restart();
  WriteFile(Path("in/one.txt"), "first file\n");
  SetParameters({TextFromUtf8(Path("in/one.txt"))});
  scripted::Then([] { scripted::UserTypes(NameField, u"empty.7z"); });
  scripted::Then([] {
    // The scripted toolkit returns the text just as it was set, so the doubled ampersand is
    // visible here. Windows and Qt buttons show such a pair as a single one.
    EXPECT_EQ(TextOf(ActionButton), "Open && add");
    scripted::UserPresses(toolkit::Key::kReturn);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Scripted().messages.empty())
      << (Scripted().messages.empty() ? "" : Utf8FromText(Scripted().messages[0].text));
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  const std::string unpacked = Folder("unpacked");
  ASSERT_TRUE(SevenZip({u"x", TextFromUtf8("-o" + unpacked), TextFromUtf8(desk + "empty.7z")}));
  EXPECT_EQ(FilesBelow(unpacked), std::vector<std::string>{"one.txt"});
}

}  // namespace
}  // namespace quillbox
