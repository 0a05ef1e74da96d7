// The action with the real 7-Zip: packing, creating and opening archives, and
// every failure the user can meet.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
// The boundary's own operations share these names.
#undef CreateFont
#undef GetFileAttributes
#undef SetCurrentDirectory
#else
#include <unistd.h>
#endif

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "program/archive_fixture.h"
#include "window/packer_display.h"

namespace quillbox::archive_test {
namespace {

class ActionTest : public ArchiveTest {
 protected:
  // Start-up as far as the archive job goes: the list, the packer, the viewer.
  void StartUp(const std::vector<std::string>& parameters) {
    StartWith(parameters);
    // The arguments have to be in program.start by now, since the list is made from them.
    WritePackingList(program.archive, program.start);
    UpdatePackerDisplay(program.archive, program.window);
    UseRecordingViewer();
  }

  // Two files and a folder with spaces and non-ASCII names.
  std::vector<std::string> MakeItems() {
    const fs::path in = root / "in put";
    const fs::path second = in / testing::PathFromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.txt");
    WriteFile(in / "a file.txt", "one");
    WriteFile(second, "two");
    WriteFile(in / "my folder" / testing::PathFromUtf8("inner \xC3\xBC.txt"), "three");
    // The folder is passed by itself, without its inner file, so these three parameters become
    // four archive entries: two files, the folder and the file inside it.
    return {U8(in / "a file.txt"), U8(second), U8(in / "my folder")};
  }

  // The place of the archives, with the separator at its end.
  std::string OutPlace() const { return U8(out) + testing::kSeparator; }
};

TEST_F(ActionTest, PacksFilesAndAFolderWithSpacesAndNonAsciiNames) {
  // ArchiveNames sorts by byte value, so the name starting with byte C3 comes after all the ASCII
  // ones.
  const std::vector<std::string> expected = {"a file.txt", "my folder", "my folder/inner \xC3\xBC.txt",
                                             "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.txt"};
  for (const char* name : {"backup.zip", "backup.7z"}) {
    SCOPED_TRACE(name);
    StartUp(MakeItems());
    ASSERT_FALSE(program.archive.ZipCommand.empty());
    Act(name);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
    EXPECT_EQ(ArchiveNames(out / name), expected);
    // One element means the whole path, spaces and all, reached the viewer as a single argument.
    // Reading the record also waits a while for the viewer, which runs as its own process.
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{U8(out / name)});
    // The archive reached 7-Zip with the run, not through this process's environment.
    EXPECT_TRUE(sys::GetEnvironment(u"zipfile").empty());
    // The hidden name 7-Zip wrote is gone: renamed to the chosen one once whole.
    for (const std::string& file : FilesBelow(out)) EXPECT_NE(file.front(), '.') << file;
    // Without this the 7z round could be satisfied by the record the zip round left.
    fs::remove(Record());
  }
}

TEST_F(ActionTest, WithoutParametersCreatesOrOpensTheArchive) {
  // A zero-byte file is treated like an absent one and receives an empty record, while a file with
  // content is opened and must stay byte for byte as it was. The extension picks the format
  // whatever its case, so old.7Z gets the 7z record. The 1024 zero bytes for x.tar are the two
  // 512-byte zero blocks that end a tar archive.
  const struct {
    const char* name;
    std::optional<std::string> before;  // nothing: no such file
    std::string after;
  } cases[] = {
      {"x.zip", std::nullopt, kEmptyZip},
      {"x.7z", std::nullopt, kEmpty7z},
      {"old.zip", std::string(), kEmptyZip},
      {"old.7Z", std::string(), kEmpty7z},
      {"x.tar", std::nullopt, std::string(1024, '\0')},
      {"kept.7z", std::string("7z\xBC\xAF\x27\x1C and more"), std::string("7z\xBC\xAF\x27\x1C and more")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round left QuitReason at kQuitAfterAction, which would let this round pass
    // without doing anything. A new Program also loses its place, so that is set again below.
    program = Program();
    program.places.CurrentPlace = T(OutPlace());
    if (c.before) WriteFile(out / c.name, *c.before);
    StartUp({});
    Act(c.name);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
    EXPECT_EQ(ReadFile(out / c.name), c.after);
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{U8(out / c.name)});
    fs::remove(Record());
  }
}

TEST_F(ActionTest, TheArchivePathIsThePlaceAndTheTrimmedName) {
  // The place is tried with and without its final separator; both have to give the same path,
  // neither doubling the separator nor dropping it.
  for (const std::string& place : {OutPlace(), U8(out)}) {
    program = Program();
    program.places.CurrentPlace = T(place);
    StartUp({});
    // Only the surrounding blanks go: "  new.ZIP " becomes new.ZIP, with its capitals kept. The
    // second round finds the file made by the first and opens it.
    Act("  new.ZIP ");
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction) << place;
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{U8(out / "new.ZIP")}) << place;
    fs::remove(Record());
  }
}

TEST_F(ActionTest, AnUnusableNameOnlyBeeps) {
  StartUp({});
  // Among these are names with nothing before the extension once trimmed, compressed forms that
  // hold no tar, a trailing dot, a path separator, and characters a file name may not contain.
  for (const char* name : {".zip", " .zip", "a.gz", "a.xz", "a.tar.rar", ".tar.gz", "a", "a.zip.", "sub/a.zip",
                           "a?.zip", "", "a\tb.zip"}) {
    // One start-up serves the whole list, because a refused name leaves the program running and
    // Act clears the beeps first. Exactly one beep is therefore expected for each name.
    Act(name);
    EXPECT_EQ(scripted::Scripted().beeps, std::vector<toolkit::BeepKind>{toolkit::BeepKind::kDefault}) << name;
    EXPECT_TRUE(Messages().empty()) << name;
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning) << name;
  }
  EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(ActionTest, EveryFailureShowsItsMessageAndKeepsTheWindow) {
  // The two files fail at different stages: the one with text in it gets as far as being launched
  // and reports that it cannot be run, while the zero-byte one is reported as if no packer were
  // defined.
  WriteFile(bin / "pack.txt", "not a program at all");
  WriteFile(bin / "empty-7z", "");
  const std::string killed = U8(testing::MakeStandIn(bin, "killed-7z", {.die = true}));
  const std::string failing = U8(testing::MakeStandIn(
      bin, "failing-7z", {.out = {"progress"}, .errors = {"ERROR: the disk is on fire"}, .exitCode = 2}));
  fs::create_directory(out / "taken.zip");
  const std::string items = U8(root / "item.txt");
  WriteFile(root / "item.txt", "item");

  const std::string failed = "Zip command failed\r\n";
  const std::string notDefined = "Command line packer not defined\r\n7-Zip was not found. " +
                                 U(sys::PackerInstallAdvice()) + " Or locate 7z.exe in the settings.";
  const std::string locate = "Locate 7z.exe\xE2\x80\xA6";
  const std::string missingPlace = U8(root / "no such place") + testing::kSeparator;
  // Each row pairs a setup with the one message it must give. The offer to locate 7z.exe appears
  // only where another packer would help: none defined, or one that cannot be started. A packer
  // that ran and then failed or was killed gets no such offer.
  const struct {
    const char* what;
    std::vector<std::string> parameters;
    std::optional<std::string> zipCommand;  // nothing: as found on PATH
    std::string place;
    std::string zipViewer;  // empty: the recording viewer
    std::string name;
    std::string message;
    std::string details;
    std::string offer;
    // Tells whether anything of that name exists afterwards, so it is true for taken.zip, where
    // the folder made above still stands.
    bool fileAfter;
  } cases[] = {
      {"no packer", {items}, "", "", "", "x.zip", notDefined, "", locate, false},
      {"packer missing", {items}, U8(bin / "7z-gone"), "", "", "x.zip", notDefined, U8(bin / "7z-gone"), locate, false},
      {"packer a folder", {items}, U8(bin), "", "", "x.zip", notDefined, U8(bin), locate, false},
      {"packer empty", {items}, U8(bin / "empty-7z"), "", "", "x.zip", notDefined, U8(bin / "empty-7z"), locate, false},
      {"packer cannot run",
       {items},
       U8(bin / "pack.txt"),
       "",
       "",
       "x.zip",
       failed + "The file " + U8(bin / "pack.txt") + " cannot be run: locate 7z.exe in the settings.",
       U8(bin / "pack.txt"),
       locate,
       false},
      {"packer fails",
       {items},
       failing,
       "",
       "",
       "x.zip",
       failed + "7-Zip could not make the archive; the details say why.",
       failing + "\r\nERROR: the disk is on fire",
       "",
       false},
      {"packer killed",
       {items},
       killed,
       "",
       "",
       "x.zip",
       failed + "7-Zip stopped before it had finished: try again.",
       killed,
       "",
       false},
      {"place missing",
       {},
       std::nullopt,
       U8(root / "no such place"),
       "",
       "x.zip",
       "Cannot create zip file\r\nThe folder " + missingPlace + " does not exist: choose another place.",
       "",
       "",
       false},
      {"a folder of that name",
       {},
       std::nullopt,
       "",
       "",
       "taken.zip",
       "Cannot create zip file\r\nA folder named taken.zip is already in the place: choose another name.",
       "",
       "",
       true},
      {"viewer missing",
       {},
       std::nullopt,
       "",
       U8(root / "no-viewer"),
       "y.zip",
       "Canot open packer user interface\r\nThe archive is made, but the program to open it with could not be "
       "started: choose another in the settings.",
       "",
       "",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    program = Program();
    program.places.CurrentPlace = T(c.place.empty() ? OutPlace() : c.place);
    StartWith(c.parameters);
    WritePackingList(program.archive, program.start);
    // A command that is not found stays in memory for the action to report.
    if (c.zipCommand) {
      // This branch bypasses UpdatePackerDisplay, so the row supplies both the command and its
      // argument template.
      program.archive.ZipCommand = T(*c.zipCommand);
      program.archive.ZipArguments = DefaultArgumentTemplate();
    } else {
      UpdatePackerDisplay(program.archive, program.window);
    }
    UseRecordingViewer();
    // This has to follow UseRecordingViewer, because both go through SelectViewer and the last
    // call decides the command.
    if (!c.zipViewer.empty()) SelectViewer(2, T(c.zipViewer));
    Act(c.name);
    EXPECT_EQ(Messages(), std::vector<Text>{T(c.message)});
    EXPECT_EQ(MessageDetails(), std::vector<Text>{T(c.details)});
    // Stops the test before messages[0] is read from an empty list.
    ASSERT_EQ(scripted::Scripted().messages.size(), 1u);
    EXPECT_EQ(U(scripted::Scripted().messages[0].offer), c.offer);
    EXPECT_EQ(U(program.archive.StatusMessage), c.message);
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
    const fs::path archive = fs::path(program.places.CurrentPlace) / c.name;
    EXPECT_EQ(fs::exists(archive), c.fileAfter);
    // A failed action must not start the viewer. The row with its own viewer is left out, as the
    // recording one was replaced there.
    if (c.zipViewer.empty()) {
      EXPECT_FALSE(fs::exists(Record()));
    }
  }
  // The viewer that could not start leaves the archive with its record.
  EXPECT_EQ(ReadFile(out / "y.zip"), kEmptyZip);
}

TEST_F(ActionTest, APackerErrorOverAnExistingRecordIsAFailureAndTheFileStays) {
  WriteFile(out / "x.7z", kEmptyZip);  // a ZIP record under a 7z name: 7-Zip refuses it
  StartUp(MakeItems());
  Act("x.7z");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(U(Messages()[0]),
            "Zip command failed\r\nThe file x.7z in the place is not a 7z archive: choose another name, or move that "
            "file away.");
  const std::string details = U(MessageDetails()[0]);
  // rfind with position 0 matches only at the start, so the details must open with the packer's
  // path on a line of its own, followed by what 7-Zip said.
  EXPECT_EQ(details.rfind(U(program.archive.ZipCommand) + "\r\n", 0), 0u) << details;
  EXPECT_NE(details.find("x.7z"), std::string::npos) << details;
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_EQ(ReadFile(out / "x.7z"), kEmptyZip);
  EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(ActionTest, APackerWarningIsShownAndTheArchiveStillOpens) {
  std::vector<std::string> items = MakeItems();
  // This path is listed but never created, so 7-Zip packs the rest and ends with a warning.
  items.push_back(U8(root / "vanished.txt"));
  StartUp(items);
  Act("partly.zip");
  ASSERT_EQ(Messages().size(), 1u);
  const std::string warning = U(Messages()[0]);
  EXPECT_EQ(warning.rfind("Zip command finished with warnings\r\n", 0), 0u) << warning;
  EXPECT_NE(warning.find("vanished.txt"), std::string::npos) << warning;
  // A failure keeps its message here; a warning leaves it empty, since the action goes on to open
  // the archive and quit.
  EXPECT_TRUE(program.archive.StatusMessage.empty());
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  // Four again: the two files, the folder and its inner file, without the vanished one.
  EXPECT_EQ(ArchiveNames(out / "partly.zip").size(), 4u);
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{U8(out / "partly.zip")});
}

TEST_F(ActionTest, AListThatCouldNotBeWrittenIsNeverPacked) {
  // A stale list from an earlier start, which the list of this start cannot replace.
  const fs::path stale = root / "stale.txt";
  // The stale list is well formed and names a file that exists, namely itself. Packing it by
  // mistake would succeed and leave an x.zip, which the last check would catch.
  WriteFile(stale, "\xEF\xBB\xBF" + U8(stale) + "\r\n");
#ifdef _WIN32
  // Another program holds it open and shares it with no writer.
  fs::copy_file(stale, PackingListPath());
  // A share mode of 0 makes every other open of the file fail until the handle is closed.
  HANDLE held = CreateFileW(PackingListPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  StartUp(MakeItems());
  // Closed before the action, so the stale list is readable again by then. The refusal has to come
  // from the failed write at start-up, not from a list that cannot be read.
  CloseHandle(held);
#else
  // Behind a link the list is not written through.
  fs::create_symlink(stale, PackingListPath());
  StartUp(MakeItems());
#endif
  Act("x.zip");
  EXPECT_EQ(Messages(), std::vector<Text>{T("Cannot write packing list\r\n" + U8(PackingListPath()))});
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_FALSE(fs::exists(out / "x.zip"));
}

TEST_F(ActionTest, WithoutAPrivateFolderTheMessageNamesTheFolderAndWhy) {
  // This comes before StartUp because the list is written during start-up, and the action only
  // reports the failure later.
  LoseThePrivateFolder();
  StartUp(MakeItems());
  Act("x.zip");
#ifdef _WIN32
  const std::string why = "the variable TEMP names no folder";
#else
  // TMPDIR points below a folder that does not exist, so the per-user folder cannot be made there.
  // Its name ends in the effective user id: for user 1000 it would be quillbox-1000.
  const std::string why = U8(root / "missing" / "deeper") + "/quillbox-" + std::to_string(geteuid()) +
                          ": cannot be made: No such file or directory";
#endif
  EXPECT_EQ(Messages(),
            std::vector<Text>{T("Cannot write packing list\r\nNo private folder for temporary files\r\n" + why)});
  EXPECT_FALSE(fs::exists(out / "x.zip"));
}

TEST_F(ActionTest, AfterAFailureTheSameListIsPackedAgain) {
  fs::create_directory(out / "x.zip");  // 7-Zip cannot write over a folder
  StartUp(MakeItems());
  Act("x.zip");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(U(Messages()[0]).rfind("Zip command failed\r\n", 0), 0u);
  // fs::remove throws on a folder that is not empty, so this also shows that the failed pack left
  // nothing inside it.
  fs::remove(out / "x.zip");
  // There is no second StartUp, so the list written at the start must have survived the failure.
  Act("x.zip");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_EQ(ArchiveNames(out / "x.zip").size(), 4u);
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{U8(out / "x.zip")});
}

TEST_F(ActionTest, TheViewerGetsTheArchivePathAsOneArgument) {
#ifdef _WIN32
  // Percent signs, & and ^ mean something to the Windows command interpreter; they have to arrive
  // literally, with %HOME% not expanded.
  const fs::path odd = root / "a place with %HOME% & ^ in it";  // no Windows name holds a double quote
#else
  const fs::path odd = root / "a \"quoted\" place with %HOME% in it";
#endif
  fs::create_directory(odd);
  program.places.CurrentPlace = T(U8(odd));
  StartUp(MakeItems());
  Act("my archive.zip");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(program.viewer.Selected, ViewerChoice::kOther);
  EXPECT_EQ(ArchiveNames(odd / "my archive.zip").size(), 4u);
  // Comparing with the literal path shows that nothing was split at a blank, unquoted or expanded
  // on the way.
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{U8(odd / "my archive.zip")});
}

#ifndef _WIN32  // making a link on Windows takes a privilege
// The empty record never lands outside the place through a link planted
// there; a link to an existing archive still opens it.
TEST_F(ActionTest, AnArchiveIsNeverCreatedThroughADanglingLink) {
  // The target is never made, so the link dangles. An ordinary open for writing would follow it
  // and create the file outside the place.
  const fs::path outside = root / "outside.zip";
  fs::create_symlink(outside, out / "x.zip");
  // The extra bytes set this file apart from a fresh empty record, so writing one through the link
  // would show in the final comparison.
  WriteFile(root / "real.zip", kEmptyZip + "kept");
  fs::create_symlink(root / "real.zip", out / "linked.zip");
  StartUp({});
  Act("x.zip");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(u"Cannot create zip file\r\n", 0), 0u);
  EXPECT_FALSE(fs::exists(outside));
  // The same start-up serves again, because the refusal before it left the program running.
  Act("linked.zip");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_EQ(ReadFile(root / "real.zip"), kEmptyZip + "kept");
}
#endif

}  // namespace
}  // namespace quillbox::archive_test
