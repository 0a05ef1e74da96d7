// Tar archives with the real 7-Zip: a plain .tar in one run, the compressed
// forms as a tar piped into the compressor, each read back from outside (by
// tar itself on POSIX, by 7-Zip on Windows); a cancel that stops both sides
// and leaves nothing; either side's failure reported in its own words.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#undef CreateFont
#undef GetFileAttributes
#undef SetCurrentDirectory
#else
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "archive/archive_names.h"
#include "archive/packer_command.h"
#include "archive/packer_run.h"
#include "archive/packing_list.h"
#include "program/archive_contents.h"
#include "program/archive_fixture.h"
#include "program/hostile_names.h"

namespace quillbox::archive_test {
namespace {

using scripted::Scripted;
using scripted::TextOf;

const char* const kTarForms[] = {".tar", ".tar.gz", ".tgz", ".tar.xz", ".txz", ".tar.bz2", ".tbz2"};

// Child processes of this test that are still there (zombies not counted).
std::vector<unsigned long> ChildProcesses() {
  std::vector<unsigned long> children;
#ifdef _WIN32
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == GetCurrentProcessId()) children.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
#else
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "stat");
    std::string line;
    if (!std::getline(status, line)) continue;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    char state = 0;
    unsigned long parent = 0;
    fields >> state >> parent;
    if (parent == static_cast<unsigned long>(getpid()) && state != 'Z') children.push_back(std::stoul(pid));
  }
#endif
  return children;
}

class TarPackTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    UseRecordingViewer();
    toolkit::AddShortcut(toolkit::Key::kEscape, kEscapeCommand);
  }

  // Starts the program in `folder` with `parameters` and the real packer.
  void Prepare(const fs::path& folder, const std::vector<std::string>& parameters,
               const std::string& sevenZip = testing::RealSevenZip()) {
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    program.frame.StartDirectory = T(U8(folder));
    StartWith(parameters);
    WritePackingList(program.archive, program.start);
    program.archive.ZipCommand = T(sevenZip);
    program.archive.ZipArguments = DefaultArgumentTemplate();
    UseRecordingViewer();
  }

  // Starts the action without playing the pack.
  void Start(const std::string& name) {
    toolkit::SetGadgetText(NameField, T(name));
    scripted::Scripted().messages.clear();
    DispatchCommand(program, kActionCommand);
  }

  int archives_ = 0;
};

TEST_F(TarPackTest, EachFormHoldsExactlyTheHostileNamesAndAFolder) {
  std::vector<std::string> chosen = {"plain.txt", "folder"};
  std::set<std::string> expected = {"plain.txt", "folder", "folder/inner.txt"};
  const fs::path in = root / "in";
  WriteFile(in / "plain.txt", "plain");
  WriteFile(in / "folder" / "inner.txt", "inner");
  for (const HostileName& hostile : HostileNames()) {
    WriteFile(in / testing::PathFromUtf8(hostile.name), "content of " + hostile.name);
    for (const std::string& lookAlike : hostile.lookAlikes)
      WriteFile(in / testing::PathFromUtf8(lookAlike), "not chosen");
    chosen.push_back(hostile.name);
    expected.insert(hostile.name);
  }
  const std::multiset<std::string> members(expected.begin(), expected.end());
  for (const char* form : kTarForms) {
    SCOPED_TRACE(form);
    Prepare(in, chosen);
    const std::string name = "t" + std::to_string(archives_++) + form;
    Act(name);
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? std::string() : U(Messages()[0]));
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
    EXPECT_EQ(TarMembers(out / name), members);
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{U8(out / name)});
    fs::remove(Record());
  }
}

TEST_F(TarPackTest, APlainTarIsAddedToACompressedOneIsRefusedInPlainWords) {
  const fs::path in = root / "in";
  WriteFile(in / "first.txt", "1");
  WriteFile(in / "second.txt", "2");
  Prepare(in, {"first.txt"});
  Act("plain.tar");
  Act("packed.tar.gz");
  ASSERT_EQ(TarMembers(out / "packed.tar.gz"), std::multiset<std::string>{"first.txt"});
  const std::string packedBefore = ReadFile(out / "packed.tar.gz");

  Prepare(in, {"second.txt"});
  Act("plain.tar");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(TarMembers(out / "plain.tar"), (std::multiset<std::string>{"first.txt", "second.txt"}));

  Prepare(in, {"second.txt"});
  Act("packed.tar.gz");
  EXPECT_EQ(Messages(), std::vector<Text>{u"Cannot add to packed.tar.gz\r\n"
                                          u"7-Zip cannot add to a compressed tar archive: choose a new name."});
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_FALSE(program.archive.packing);
  EXPECT_EQ(ReadFile(out / "packed.tar.gz"), packedBefore);
}

TEST_F(TarPackTest, CancelStopsBothSidesAndLeavesNothing) {
  const fs::path in = root / "in";
  WriteNoise(in / "big.bin", 200);
  for (const char* how : {"Cancel button", "Escape"}) {
    SCOPED_TRACE(how);
    Prepare(in, {"big.bin"});
    Start("big.tar.xz");
    ASSERT_TRUE(program.archive.packing);
    ASSERT_NE(program.archive.run.compressor.process, 0);
    // Mid-way: the tar side has told how far it is and the compressor has begun writing.
    scripted::ThenWhen(
        [&] { return program.archive.run.progress.latest.percent > 0 && !PartialArchive("big.tar.xz").empty(); },
        [&] {
          if (std::string(how) == "Escape") {
            scripted::UserPresses(toolkit::Key::kEscape);
          } else {
            scripted::UserClicks(ActionButton);
          }
        });
    FinishPacking();
    EXPECT_EQ(U(TextOf(PackCountLabel)), "Packing cancelled");
    EXPECT_TRUE(ChildProcesses().empty());
    // Nothing is left, and no straggler writes it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(fs::is_empty(out)) << FilesBelow(out).front();
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(TarPackTest, EitherSidesFailureIsTheJobsWithItsWords) {
  const fs::path in = root / "in";
  WriteFile(in / "here.txt", "here");
  WriteFile(root / "not-a-folder", "a file where the place's folder should be");

  // The tar side misses an item: 7-Zip packs the rest and says what it missed.
  Prepare(in, {"here.txt", "missing.txt"});
  Act("some.tar.gz");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(U(Messages()[0]).rfind("Zip command finished with warnings", 0), 0u) << U(Messages()[0]);
  const std::string missed = U(Messages()[0]) + U(Scripted().messages[0].details);
  EXPECT_NE(missed.find("missing.txt"), std::string::npos) << missed;
  EXPECT_EQ(TarMembers(out / "some.tar.gz"), std::multiset<std::string>{"here.txt"});

  // The compressor cannot write where it is told: its words, and nothing left.
  Prepare(in, {"here.txt"});
  program.places.CurrentPlace = T(U8(root / "not-a-folder") + testing::kSeparator);
  Act("x.tar.gz");
  ASSERT_EQ(Messages().size(), 1u);
  const std::string message = U(Messages()[0]);
  EXPECT_EQ(message.rfind("Zip command failed", 0), 0u) << message;
  // 7-Zip's own words behind Details: the compressor's, which could not make the archive.
  const std::string details = U(Scripted().messages[0].details);
  EXPECT_NE(details.find(testing::RealSevenZip()), std::string::npos) << details;
  EXPECT_GT(details.size(), testing::RealSevenZip().size() + 2) << details;
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_EQ(ReadFile(root / "not-a-folder"), "a file where the place's folder should be");
  EXPECT_TRUE(ChildProcesses().empty());
}

#ifndef _WIN32
TEST_F(TarPackTest, AFullDiskUnderTheCompressorIsReportedAndLeavesNothing) {
  const fs::path in = root / "in";
  WriteNoise(in / "noise.bin", 4);
  Prepare(in, {"noise.bin"});
  // Files may not grow beyond 256 KiB: the compressor's archive runs out of room.
  struct rlimit before {};
  getrlimit(RLIMIT_FSIZE, &before);
  struct rlimit small = before;
  small.rlim_cur = 256 * 1024;
  auto previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  Start("full.tar.gz");
  FinishPacking();
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);
  ASSERT_EQ(Messages().size(), 1u);
  const std::string message = U(Messages()[0]);
  EXPECT_EQ(message.rfind("Zip command failed", 0), 0u) << message;
  // The compressor's words; the tar side, cut off by the pipe's end, adds nothing.
  const std::string details = U(Scripted().messages[0].details);
  EXPECT_NE(details.find("File too large"), std::string::npos) << details;
  EXPECT_EQ(details.find("%"), std::string::npos) << details;
  EXPECT_FALSE(fs::exists(out / "full.tar.gz"));
  EXPECT_TRUE(ChildProcesses().empty());
}
#endif

}  // namespace
}  // namespace quillbox::archive_test
