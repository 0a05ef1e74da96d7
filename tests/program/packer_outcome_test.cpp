// What the user is told when 7-Zip fails or warns: each case is the real
// 7-Zip run into the situation (a place it may not write, a read-only or full
// file system, a file-size limit, unreadable items, a file that is no archive
// of its type, a protected archive), and the message must name the cause in
// plain words while its details keep 7-Zip's own lines.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#undef CreateFont
#undef GetFileAttributes
#undef SetCurrentDirectory
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <functional>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "program/archive_fixture.h"
#include "program/hidden_run.h"

namespace quillbox::archive_test {
namespace {

class PackerOutcomeTest : public ArchiveTest {
 protected:
  // The real 7-Zip packs `items` into out/`name`, started through `prefix`
  // (a shell command line that ends by running its arguments) when not empty.
  // `place`: another place than out/; `arguments`: another template.
  void PackWithRealSevenZip(const std::vector<std::string>& items, const std::string& name,
                            const std::string& prefix = "", const std::string& place = "",
                            const Text& arguments = DefaultArgumentTemplate()) {
    StartWith(items);
    WritePackingList(program.archive, program.start);
    UseRecordingViewer();
    program.places.CurrentPlace = T(place.empty() ? Place() : place);
    program.archive.ZipCommand = T(prefix.empty() ? testing::RealSevenZip() : Wrapper(prefix));
    program.archive.ZipArguments = arguments;
    Act(name);
  }

  std::string Place() const { return U8(out) + testing::kSeparator; }

  // A program named like 7-Zip that runs the real one through `prefix`.
  std::string Wrapper(const std::string& prefix) {
    const fs::path wrapper = bin / "7z-wrapped";
    WriteFile(wrapper, "#!/bin/sh\n" + prefix + " \"" + testing::RealSevenZip() + "\" \"$@\"\n");
    fs::permissions(wrapper, fs::perms::owner_all);
    return U8(wrapper);
  }

  // The one message shown, its text and details.
  std::string Text0() const { return Messages().empty() ? std::string() : U(Messages()[0]); }
  std::string Details0() const { return MessageDetails().empty() ? std::string() : U(MessageDetails()[0]); }
};

#ifndef _WIN32
// Root writes and reads whatever the permissions say; 7-Zip then runs
// without that override, as any user would.
std::string AsAnyUser() {
  return geteuid() == 0 ? "exec setpriv --bounding-set=-dac_override,-dac_read_search --" : "exec";
}

// A file system of its own for 7-Zip, mounted over out/ in a mount namespace
// of its own; empty when this system gives none.
std::string OwnFileSystem(const std::string& options, const fs::path& at) {
  const std::string probe =
      "unshare -rm sh -c 'mount -t tmpfs -o " + options + " tmpfs \"" + at.string() + "\"' >/dev/null 2>&1";
  if (std::system(probe.c_str()) != 0) return "";
  return "exec unshare -rm sh -c 'mount -t tmpfs -o " + options + " tmpfs \"" + at.string() +
         "\" && exec \"$0\" \"$@\"'";
}

TEST_F(PackerOutcomeTest, APlaceThatCannotBeWrittenIsNamedWithItsReason) {
  WriteFile(root / "in" / "item.txt", "item");
  const std::string item = U8(root / "in" / "item.txt");
  const struct {
    const char* what;
    std::function<std::string()> arrange;  // the prefix for 7-Zip; empty: the case cannot be made here
    std::string place;                     // empty: out/
    std::string sentence;
    std::string sevenZipSays;
  } cases[] = {
      {"no permission",
       [&] {
         fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
         return AsAnyUser();
       },
       "", "You may not write in the folder " + Place() + ": choose another place, or ask for write permission.",
       "Permission denied"},
      {"read-only file system", [&] { return OwnFileSystem("ro", out); }, "",
       "The folder " + Place() + " is on a read-only disk: choose another place.", "Read-only file system"},
      // A folder that is there, where 7-Zip is told no file can be made.
      {"place takes no files", [] { return std::string("exec"); }, "/proc/",
       "No file can be written in the folder /proc/: choose another place.", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string prefix = c.arrange();
    if (prefix.empty()) {
      ADD_FAILURE() << "this system makes no file system of its own for the test (unshare -rm)";
      continue;
    }
    PackWithRealSevenZip({item}, "x.zip", prefix, c.place);
    fs::permissions(out, fs::perms::owner_all);
    EXPECT_EQ(Text0(), "Zip command failed\r\n" + c.sentence);
    EXPECT_NE(Details0().find(c.sevenZipSays), std::string::npos) << Details0();
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
    EXPECT_FALSE(fs::exists(out / "x.zip"));
  }
}

TEST_F(PackerOutcomeTest, AFullDiskOrAFileSizeLimitSaysThereIsNoRoom) {
  // Incompressible, and stored, so that the archive cannot fit.
  std::string noise(300000, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  WriteFile(root / "in" / "noise.bin", noise);
  const std::string item = U8(root / "in" / "noise.bin");
  const struct {
    const char* what;
    std::string prefix;
    std::string sevenZipSays;
  } cases[] = {
      {"a full small file system", OwnFileSystem("size=64k", out), "No space left on device"},
      // 20 blocks of 1 KiB; the signal ignored, so the write fails instead.
      {"a file-size limit", "ulimit -f 20; trap '' XFSZ; exec", "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.prefix.empty()) {
      ADD_FAILURE() << "this system makes no file system of its own for the test (unshare -rm)";
      continue;
    }
    PackWithRealSevenZip({item}, "big.zip", c.prefix);
    EXPECT_EQ(Text0(), "Zip command failed\r\nThere is no room for the archive in " + Place() +
                           ": free some space, or choose another place.");
    EXPECT_NE(Details0().find(c.sevenZipSays), std::string::npos) << Details0();
    EXPECT_FALSE(fs::exists(out / "big.zip"));
  }
}
#endif

// The items 7-Zip could not read: named, a few of them, and how many more.
TEST_F(PackerOutcomeTest, ItemsThatCouldNotBeReadAreNamedAndTheArchiveStillOpens) {
  WriteFile(root / "in" / "fine.txt", "fine");
  std::vector<std::string> items = {U8(root / "in" / "fine.txt")};
  std::vector<fs::path> locked;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
    locked.push_back(root / "in" / name);
    WriteFile(locked.back(), "secret");
  }
  const struct {
    const char* what;
    std::size_t count;
    std::string named;
  } cases[] = {
      {"one", 1, "One item could not be read and is not in the archive: a.txt."},
      {"three", 3, "3 items could not be read and are not in the archive: a.txt, b.txt and c.txt."},
      {"five", 5, "5 items could not be read and are not in the archive: a.txt, b.txt, c.txt and 2 more."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> these = items;
    for (std::size_t i = 0; i < c.count; ++i) these.push_back(U8(locked[i]));
    fs::remove(out / "partly.zip");
#ifdef _WIN32
    // Another program holds them open and lets no one else read them.
    std::vector<HANDLE> held;
    for (std::size_t i = 0; i < c.count; ++i) {
      held.push_back(CreateFileW(locked[i].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    PackWithRealSevenZip(these, "partly.zip");
    for (HANDLE handle : held) CloseHandle(handle);
#else
    for (std::size_t i = 0; i < c.count; ++i) fs::permissions(locked[i], fs::perms::none);
    PackWithRealSevenZip(these, "partly.zip", AsAnyUser());
    for (std::size_t i = 0; i < c.count; ++i)
      fs::permissions(locked[i], fs::perms::owner_read | fs::perms::owner_write);
#endif
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Text0(), "Zip command finished with warnings\r\n" + c.named);
    // Where they are, and 7-Zip's reason, behind Details.
    EXPECT_NE(Details0().find("WARNING"), std::string::npos) << Details0();
    EXPECT_NE(Details0().find(U8(locked[0])), std::string::npos) << Details0();
    EXPECT_TRUE(program.archive.StatusMessage.empty());
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
    EXPECT_EQ(ArchiveNames(out / "partly.zip"), std::vector<std::string>{"fine.txt"});
    program.frame.QuitReason = QuitReasons::kRunning;
    fs::remove(Record());
  }
}

TEST_F(PackerOutcomeTest, AFileThatIsNoArchiveOfItsTypeIsNamedWithTheType) {
  WriteFile(root / "in" / "item.txt", "item");
  const struct {
    const char* name;
    std::string content;
    std::string type;
  } cases[] = {
      {"notes.zip", "just some notes", "ZIP"},
      {"notes.7z", "just some notes", "7z"},
      {"zipped.7z", kEmptyZip, "7z"},  // a ZIP archive under a 7z name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(out / c.name, c.content);
    PackWithRealSevenZip({U8(root / "in" / "item.txt")}, c.name);
    EXPECT_EQ(Text0(), "Zip command failed\r\nThe file " + std::string(c.name) + " in the place is not a " + c.type +
                           " archive: choose another name, or move that file away.");
    EXPECT_NE(Details0().find("Cannot open the file as"), std::string::npos) << Details0();
    EXPECT_EQ(ReadFile(out / c.name), c.content);  // the user's file stays as it was
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  }
}

TEST_F(PackerOutcomeTest, AProtectedArchiveAsksForItsPassword) {
  WriteFile(root / "in" / "item.txt", "item");
  WriteFile(root / "in" / "inside.txt", "inside");
  // An archive whose very listing is encrypted.
  sys::RunRequest make;
  make.program = T(testing::RealSevenZip());
  make.arguments = {u"a", u"-prightword", u"-mhe=on", (out / "locked.7z").u16string(),
                    (root / "in" / "inside.txt").u16string()};
  ASSERT_TRUE(testing::RunHidden(make).exited);
  const std::string before = ReadFile(out / "locked.7z");
  const struct {
    const char* what;
    Text arguments;
    std::string sentence;
  } cases[] = {
      {"no password", DefaultArgumentTemplate(), "is protected by a password: give its password to add to it."},
      {"a wrong password", u"-pwrongword " + DefaultArgumentTemplate(),
       "is protected by a password, and the one given does not open it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackWithRealSevenZip({U8(root / "in" / "item.txt")}, "locked.7z", "", "", c.arguments);
    EXPECT_EQ(Text0(), "Zip command failed\r\nThe archive locked.7z " + c.sentence);
    EXPECT_EQ(ReadFile(out / "locked.7z"), before);
  }
}

}  // namespace
}  // namespace quillbox::archive_test
