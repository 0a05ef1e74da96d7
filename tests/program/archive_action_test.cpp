// The action with the real 7-Zip: packing, creating and opening archives, and
// every failure the user can meet.
#include <gtest/gtest.h>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "program/archive_fixture.h"

namespace quillbox::archive_test {
namespace {

class ActionTest : public ArchiveTest {
 protected:
  // Start-up as far as the archive job goes: the list, the packer, the viewer.
  void StartUp(const std::vector<std::string>& parameters) {
    StartWith(parameters);
    WritePackingList(program);
    UpdatePackerDisplay(program);
    UseRecordingViewer();
  }

  // Two files and a folder with spaces and non-ASCII names.
  std::vector<std::string> MakeItems() {
    const fs::path in = root / "in put";
    WriteBytes(in / "a file.txt", "one");
    WriteBytes(in / "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.txt", "two");
    WriteBytes(in / "my folder" / "inner \xC3\xBC.txt", "three");
    return {(in / "a file.txt").string(), (in / "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.txt").string(),
            (in / "my folder").string()};
  }
};

TEST_F(ActionTest, PacksFilesAndAFolderWithSpacesAndNonAsciiNames) {
  const std::vector<std::string> expected = {"a file.txt", "my folder", "my folder/inner \xC3\xBC.txt",
                                             "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.txt"};
  for (const char* name : {"backup.zip", "backup.7z"}) {
    SCOPED_TRACE(name);
    StartUp(MakeItems());
    ASSERT_FALSE(program.archive.ZipCommand.empty());
    Act(name);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(program.frame.QuitReason, kQuitAfterAction);
    EXPECT_EQ(ArchiveNames(out / name), expected);
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{(out / name).string()});
    EXPECT_EQ(U(sys::GetEnvironment(u"zipfile")), (out / name).string());
    fs::remove(Record());
  }
}

TEST_F(ActionTest, WithoutParametersCreatesOrOpensTheArchive) {
  const struct {
    const char* name;
    std::optional<std::string> before;  // nothing: no such file
    std::string after;
  } cases[] = {
      {"x.zip", std::nullopt, kEmptyZip},
      {"x.7z", std::nullopt, kEmptyZip},  // a new 7z name gets the ZIP record too
      {"old.zip", std::string(), kEmptyZip},
      {"kept.7z", std::string("7z\xBC\xAF\x27\x1C and more"), std::string("7z\xBC\xAF\x27\x1C and more")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program = Program();
    program.places.CurrentPlace = T(out.string() + "/");
    if (c.before) WriteBytes(out / c.name, *c.before);
    StartUp({});
    Act(c.name);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(program.frame.QuitReason, kQuitAfterAction);
    EXPECT_EQ(ReadBytes(out / c.name), c.after);
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{(out / c.name).string()});
    fs::remove(Record());
  }
}

TEST_F(ActionTest, TheArchivePathIsThePlaceAndTheTrimmedName) {
  for (const std::string& place : {out.string() + "/", out.string()}) {
    program = Program();
    program.places.CurrentPlace = T(place);
    StartUp({});
    Act("  new.ZIP ");
    EXPECT_EQ(program.frame.QuitReason, kQuitAfterAction) << place;
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{(out / "new.ZIP").string()}) << place;
    fs::remove(Record());
  }
}

TEST_F(ActionTest, AnUnusableNameOnlyBeeps) {
  StartUp({});
  for (const char* name : {".zip", " .zip", "a.tar", "a", "a.zip.", "sub/a.zip", "a?.zip", "", "a\tb.zip"}) {
    Act(name);
    EXPECT_EQ(scripted::Scripted().beeps, std::vector<toolkit::BeepKind>{toolkit::BeepKind::kDefault}) << name;
    EXPECT_TRUE(Messages().empty()) << name;
    EXPECT_EQ(program.frame.QuitReason, kRunning) << name;
  }
  EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(ActionTest, EveryFailureShowsItsMessageAndKeepsTheWindow) {
  WriteBytes(bin / "pack.txt", "not a program at all");
  WriteBytes(bin / "empty-7z", "");
  WriteScript(bin / "killed-7z", "kill -KILL $$\n");
  WriteScript(bin / "failing-7z", "echo progress; echo 'ERROR: the disk is on fire' >&2; exit 2\n");
  fs::create_directory(out / "taken.zip");
  const std::string items = (root / "item.txt").string();
  WriteBytes(items, "item");

  const std::string failed = "Zip command failed\r\n";
  const struct {
    const char* what;
    std::vector<std::string> parameters;
    std::optional<std::string> zipCommand;  // nothing: as found on PATH
    std::string place;
    std::string zipViewer;                  // empty: the recording viewer
    std::string name;
    std::string message;
    bool fileAfter;
  } cases[] = {
      {"no packer", {items}, "", "", "", "x.zip", "Command line packer not defined", false},
      {"packer missing", {items}, (bin / "7z-gone").string(), "", "", "x.zip", "Command line packer not defined", false},
      {"packer a folder", {items}, bin.string(), "", "", "x.zip", "Command line packer not defined", false},
      {"packer empty", {items}, (bin / "empty-7z").string(), "", "", "x.zip", "Command line packer not defined", false},
      {"packer cannot run", {items}, (bin / "pack.txt").string(), "", "", "x.zip",
       failed + (bin / "pack.txt").string(), false},
      {"packer fails", {items}, (bin / "failing-7z").string(), "", "", "x.zip",
       failed + (bin / "failing-7z").string() + "\r\nERROR: the disk is on fire", false},
      {"packer killed", {items}, (bin / "killed-7z").string(), "", "", "x.zip",
       failed + (bin / "killed-7z").string(), false},
      {"place missing", {}, std::nullopt, (root / "no such place").string(), "", "x.zip", "Cannot create zip file",
       false},
      {"a folder of that name", {}, std::nullopt, "", "", "taken.zip", "Cannot create zip file", true},
      {"viewer missing", {}, std::nullopt, "", (root / "no-viewer").string(), "y.zip",
       "Canot open packer user interface", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    program = Program();
    program.places.CurrentPlace = T(c.place.empty() ? out.string() + "/" : c.place);
    StartWith(c.parameters);
    WritePackingList(program);
    // A command that is not found stays in memory for the action to report.
    if (c.zipCommand) {
      program.archive.ZipCommand = T(*c.zipCommand);
      program.archive.ZipArguments = DefaultArgumentTemplate();
    } else {
      UpdatePackerDisplay(program);
    }
    UseRecordingViewer();
    if (!c.zipViewer.empty()) SelectViewer(2, T(c.zipViewer));
    Act(c.name);
    EXPECT_EQ(Messages(), std::vector<Text>{T(c.message)});
    EXPECT_EQ(U(program.archive.StatusMessage), c.message);
    EXPECT_EQ(program.frame.QuitReason, kRunning);
    const fs::path archive = fs::path(U(program.places.CurrentPlace)) / c.name;
    EXPECT_EQ(fs::exists(archive), c.fileAfter);
    if (c.zipViewer.empty()) {
      EXPECT_FALSE(fs::exists(Record()));
    }
  }
  // The viewer that could not start leaves the archive with its record.
  EXPECT_EQ(ReadBytes(out / "y.zip"), kEmptyZip);
}

TEST_F(ActionTest, APackerErrorOverAnExistingRecordIsAFailureAndTheFileStays) {
  WriteBytes(out / "x.7z", kEmptyZip);  // a ZIP record under a 7z name: 7-Zip refuses it
  StartUp(MakeItems());
  Act("x.7z");
  ASSERT_EQ(Messages().size(), 1u);
  const std::string message = U(Messages()[0]);
  EXPECT_EQ(message.rfind("Zip command failed\r\n" + U(program.archive.ZipCommand) + "\r\n", 0), 0u) << message;
  EXPECT_NE(message.find("x.7z"), std::string::npos) << message;
  EXPECT_EQ(program.frame.QuitReason, kRunning);
  EXPECT_EQ(ReadBytes(out / "x.7z"), kEmptyZip);
  EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(ActionTest, APackerWarningIsShownAndTheArchiveStillOpens) {
  std::vector<std::string> items = MakeItems();
  items.push_back((root / "vanished.txt").string());
  StartUp(items);
  Act("partly.zip");
  ASSERT_EQ(Messages().size(), 1u);
  const std::string warning = U(Messages()[0]);
  EXPECT_EQ(warning.rfind("Zip command finished with warnings\r\n", 0), 0u) << warning;
  EXPECT_NE(warning.find("vanished.txt"), std::string::npos) << warning;
  EXPECT_TRUE(program.archive.StatusMessage.empty());
  EXPECT_EQ(program.frame.QuitReason, kQuitAfterAction);
  EXPECT_EQ(ArchiveNames(out / "partly.zip").size(), 4u);
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{(out / "partly.zip").string()});
}

TEST_F(ActionTest, AListThatCouldNotBeWrittenIsNeverPacked) {
  // A stale list from an earlier start, behind a link the list is not written through.
  WriteBytes(root / "stale.txt", "\xEF\xBB\xBF" + (root / "stale.txt").string() + "\r\n");
  fs::create_symlink(root / "stale.txt", PackingListPath());
  StartUp(MakeItems());
  Act("x.zip");
  EXPECT_EQ(Messages(), std::vector<Text>{T("Cannot write packing list\r\n" + PackingListPath().string())});
  EXPECT_EQ(program.frame.QuitReason, kRunning);
  EXPECT_FALSE(fs::exists(out / "x.zip"));
}

TEST_F(ActionTest, AfterAFailureTheSameListIsPackedAgain) {
  fs::create_directory(out / "x.zip");  // 7-Zip cannot write over a folder
  StartUp(MakeItems());
  Act("x.zip");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(U(Messages()[0]).rfind("Zip command failed\r\n", 0), 0u);
  fs::remove(out / "x.zip");
  Act("x.zip");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(program.frame.QuitReason, kQuitAfterAction);
  EXPECT_EQ(ArchiveNames(out / "x.zip").size(), 4u);
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{(out / "x.zip").string()});
}

TEST_F(ActionTest, TheViewerGetsTheArchivePathAsOneArgument) {
  const fs::path odd = root / "a \"quoted\" place with %HOME% in it";
  fs::create_directory(odd);
  program.places.CurrentPlace = T(odd.string());
  StartUp(MakeItems());
  Act("my archive.zip");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(program.viewer.Selected, 2);
  EXPECT_EQ(ArchiveNames(odd / "my archive.zip").size(), 4u);
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{(odd / "my archive.zip").string()});
}

}  // namespace
}  // namespace quillbox::archive_test
