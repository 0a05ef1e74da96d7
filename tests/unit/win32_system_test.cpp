// The Windows system services of this layer: the program's own file, the
// current directory, where the settings live, the instance lock, the ANSI
// code page, lower case, and replacing a file while keeping its attributes.
#include <windows.h>
#undef GetFileAttributes
#undef SetCurrentDirectory

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/hand_over.h"
#include "platform/system.h"
#include "platform/win32/system/common.h"
#include "unit/scratch_folder.h"
#include "unit/write_faults.h"

namespace quillbox {
namespace {

using testing::ScratchFolder;

// Checks the Windows system layer against the real system, with a scratch folder for the file
// tests and direct Win32 calls to set up or confirm a state. The current directory and the write
// faults belong to the whole process, so a test that changes one puts it back before it ends. The
// file tests look at the contents and the folder listing as well as the result, since a save must
// neither lose the old file nor leave another beside it.
TEST(Win32Process, ProgramFileNameIsTheRunningExecutableWhole) {
  wchar_t expected[32768] = {};
  GetModuleFileNameW(nullptr, expected, 32768);
  EXPECT_EQ(sys::ProgramFileName(), Text(reinterpret_cast<const char16_t*>(expected)));
  EXPECT_EQ(sys::PathSeparator(), u'\\');
}

TEST(Win32Process, CurrentDirectoryOfAnyLengthComesBackWhole) {
  ScratchFolder scratch;
  const Text before = sys::CurrentDirectory();
  // Longer than 260 characters: the path to it needs the long form.
  Text folder = scratch.root().u16string();
  // Each round adds a separator and 100 letters, so three rounds add 303 characters and pass 260
  // whatever the root's length.
  for (int i = 0; i < 3; ++i) folder += u"\\" + Text(100, static_cast<char16_t>(u'a' + i));
  std::filesystem::create_directories(std::filesystem::path(u"\\\\?\\" + folder));
  if (sys::SetCurrentDirectory(folder)) {
    EXPECT_EQ(sys::CurrentDirectory(), folder);
  } else {
    // A system without long-path support refuses the change and keeps the old folder.
    EXPECT_EQ(sys::CurrentDirectory(), before);
  }
  EXPECT_FALSE(sys::SetCurrentDirectory(u""));
  EXPECT_FALSE(sys::SetCurrentDirectory(scratch.PathText("missing")));
  // Windows does not remove a folder that is a process's current directory, so the test must leave
  // the scratch folder before its end.
  ASSERT_TRUE(sys::SetCurrentDirectory(before));
}

TEST(Win32Process, SettingsLiveBesideTheProgram) {
  EXPECT_EQ(sys::SettingsPathFor(u"C:\\Program Files\\Quillbox\\"), u"C:\\Program Files\\Quillbox\\Quillbox.ini");
}

TEST(Win32Process, TheLockIsHeldOncePerPrivateFolder) {
  // This process asks again and still holds it.
  EXPECT_TRUE(sys::AcquireInstanceLock());
  EXPECT_TRUE(sys::AcquireInstanceLock());
  EXPECT_FALSE(sys::PrivateFolder().empty());
  EXPECT_EQ(sys::PrivateFolder().back(), u'\\');
}

TEST(Win32Text, AnsiCodePageRoundTripsAndReportsLosses) {
  struct Case {
    Text text;
    bool exact;
  };
  const Case cases[] = {{u"plain", true}, {u"", true}, {u"\u4E2D\u6587", false}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that never sets the flag fails the
    // check.
    bool exact = !c.exact;
    const std::string bytes = sys::AnsiFromText(c.text, &exact);
    EXPECT_EQ(exact, c.exact) << bytes;
    if (c.exact) {
      EXPECT_EQ(sys::TextFromAnsi(bytes), c.text);
    }
  }
}

TEST(Win32Text, LowerCaseMapsEveryUnit) {
  // U+0130 stands on both sides, so the check holds whatever it maps to, as long as the mapping is
  // consistent.
  EXPECT_EQ(sys::LowerCase(u"ARCHIVE.ZIP \u00C4\u00D6\u0130"), sys::LowerCase(u"archive.zip \u00E4\u00F6\u0130"));
  EXPECT_EQ(sys::LowerCase(u"Setup.EXE"), u"setup.exe");
  EXPECT_TRUE(sys::SameLowerCase(u"Quillbox.INI", u"quillbox.ini"));
  // The second name is the first less its last letter, so a comparison that stopped at the shorter
  // length would wrongly match.
  EXPECT_FALSE(sys::SameLowerCase(u"Quillbox.ini", u"Quillbox.in"));
  EXPECT_FALSE(sys::SameLowerCase(u"a.zip", u"b.zip"));
}

TEST(Win32SettingsFile, ReplacingKeepsTheOldFilesAttributesAndLeavesNothingBeside) {
  ScratchFolder scratch;
  scratch.Write("Quillbox.ini", "old");
  const Text path = scratch.PathText("Quillbox.ini");
  const auto* wide = reinterpret_cast<const wchar_t*>(path.c_str());
  ASSERT_TRUE(SetFileAttributesW(wide, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "new"));
  EXPECT_EQ(scratch.Read("Quillbox.ini"), "new");
  // Only the hidden bit proves anything, because Windows normally sets the archive bit on a newly
  // written file anyway.
  EXPECT_NE(GetFileAttributesW(wide) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"Quillbox.ini"});
}

TEST(Win32SettingsFile, APathLongerThanTheOldLimitIsWrittenAndReadWhole) {
  ScratchFolder scratch;
  Text path = scratch.root().u16string();
  for (int i = 0; i < 3; ++i) path += u"\\" + Text(100, static_cast<char16_t>(u'k' + i));
  // With these 13 characters the path is 316 longer than the root.
  path += u"\\Quillbox.ini";
  ASSERT_GT(path.size(), 300u);
  // The test creates none of the three folders, so this first save has to make them; the second
  // one replaces an existing file.
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "[Main]\r\n"));
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "[Main]\r\nWidth=400\r\n"));
  const sys::FileRead read = sys::ReadWholeFile(path);
  EXPECT_EQ(read.status, sys::ReadStatus::kOk);
  EXPECT_EQ(read.bytes, "[Main]\r\nWidth=400\r\n");
}

TEST(Win32SettingsFile, FailuresLeaveTheOldFileAndNoLeftovers) {
  struct Case {
    const char* name;
    testing::WriteFaults faults;
  };
  // The first case lets 2 of the 12 new bytes through and then fails; in the second, -1 leaves
  // writing alone and only the rename fails.
  const Case cases[] = {{"write fails", {2, false}}, {"rename fails", {-1, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    scratch.Write("Quillbox.ini", "old contents");
    testing::SetWriteFaults(c.faults);
    EXPECT_FALSE(sys::ReplaceFileAtomically(scratch.PathText("Quillbox.ini"), "new contents"));
    // Cleared before the checks, so the faults cannot reach the next case or a later test.
    testing::SetWriteFaults({});
    EXPECT_EQ(scratch.Read("Quillbox.ini"), "old contents");
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"Quillbox.ini"});
  }
}

// Only a start the user declined is cancelled; every other shell error is a
// failure.
TEST(Win32Shell, OnlyADeclinedStartIsCancelled) {
  const struct {
    DWORD error;
    sys::StartOutcome outcome;
  } cases[] = {
      {ERROR_CANCELLED, sys::StartOutcome::kCancelled},   {ERROR_NO_ASSOCIATION, sys::StartOutcome::kFailed},
      {ERROR_FILE_NOT_FOUND, sys::StartOutcome::kFailed}, {ERROR_ACCESS_DENIED, sys::StartOutcome::kFailed},
      {ERROR_SUCCESS, sys::StartOutcome::kFailed},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::StartOutcomeOfShellError(c.error), c.outcome) << c.error;
}

TEST(Win32SettingsFile, ReadingTellsMissingFromUnreadable) {
  ScratchFolder scratch;
  scratch.Write("locked.ini", "x");
  EXPECT_EQ(sys::ReadWholeFile(scratch.PathText("missing.ini")).status, sys::ReadStatus::kMissing);
  // Windows reports a missing folder with a different error from a missing file, and both must
  // come out as missing.
  EXPECT_EQ(sys::ReadWholeFile(scratch.PathText("no folder\\x.ini")).status, sys::ReadStatus::kMissing);
  EXPECT_EQ(sys::ReadWholeFile(scratch.root().u16string()).status, sys::ReadStatus::kUnreadable);
  const Text locked = scratch.PathText("locked.ini");
  // A share mode of 0 refuses any other open while this handle lives, even from the same process.
  HANDLE exclusive = CreateFileW(reinterpret_cast<const wchar_t*>(locked.c_str()), GENERIC_READ, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(sys::ReadWholeFile(locked).status, sys::ReadStatus::kUnreadable);
  CloseHandle(exclusive);
  // The same file reads normally once the handle is closed, which shows that the lock alone made
  // it unreadable.
  const sys::FileRead read = sys::ReadWholeFile(locked);
  EXPECT_EQ(read.status, sys::ReadStatus::kOk);
  EXPECT_EQ(read.bytes, "x");
}

}  // namespace
}  // namespace quillbox
