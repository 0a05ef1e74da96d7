// The POSIX process services: the program's own file, the current directory,
// where the settings file lives, and the single-instance lock.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/hand_over.h"
#include "platform/system.h"
#include "program/program_fixture.h"

namespace quillbox {
namespace {

using testing::ProgramTest;

class ProcessTest : public ProgramTest {};

TEST_F(ProcessTest, ProgramFileNameIsTheRunningExecutable) {
  const Text name = sys::ProgramFileName();
  EXPECT_EQ(Utf8FromText(name), std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(name.substr(name.rfind(u'/') + 1), u"quillbox_tests");
}

TEST_F(ProcessTest, TheCurrentDirectoryKeepsLongAndOddNamesWhole) {
  // Longer than any fixed buffer of 260, and with bytes that are no UTF-8.
  std::string folder = scratch;
  for (int i = 0; i < 7; ++i) folder += std::string(60, static_cast<char>('a' + i)) + "/";
  folder += "\xFF\xFEodd/";
  std::filesystem::create_directories(folder);
  const Text wanted = TextFromUtf8(folder.substr(0, folder.size() - 1));
  ASSERT_TRUE(sys::SetCurrentDirectory(wanted));
  EXPECT_EQ(sys::CurrentDirectory(), wanted);

  EXPECT_FALSE(sys::SetCurrentDirectory(u""));
  EXPECT_FALSE(sys::SetCurrentDirectory(TextFromUtf8(scratch + "missing")));
  EXPECT_EQ(sys::CurrentDirectory(), wanted);
}

TEST_F(ProcessTest, SettingsLiveBesideTheProgramOnlyWhenAFileIsThere) {
  const Text folder = TextFromUtf8(programFolder);
  struct Case {
    const char* name;
    bool fileBeside;
    bool folderBeside;
    const char* configHomeValue;  // nullptr: unset
    std::string expected;
  };
  const Case cases[] = {
      {"portable", true, false, "", SettingsBesideProgram()},
      {"configuration folder", false, false, "", SettingsInConfig()},
      {"a folder of that name is no file", false, true, "", SettingsInConfig()},
      {"no XDG_CONFIG_HOME", false, false, nullptr, home + ".config/quillbox/Quillbox.ini"},
      {"a relative XDG_CONFIG_HOME is ignored", false, false, "relative/config",
       home + ".config/quillbox/Quillbox.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(SettingsBesideProgram());
    if (c.fileBeside) WriteFile(SettingsBesideProgram(), "");
    if (c.folderBeside) std::filesystem::create_directories(SettingsBesideProgram());
    if (c.configHomeValue == nullptr) {
      environment.Set("XDG_CONFIG_HOME", std::nullopt);
    } else {
      environment.Set("XDG_CONFIG_HOME", *c.configHomeValue == '\0' ? configHome : std::string(c.configHomeValue));
    }
    EXPECT_EQ(Utf8FromText(sys::SettingsPathFor(folder)), c.expected);
  }
}

// How many of `count` processes trying the lock at the same moment get it.
int WinnersOfSimultaneousTries(int count) {
  const std::string got = testing::AtOnceInProcesses(count, [](int) { return sys::AcquireInstanceLock() ? 'y' : 'n'; });
  if (static_cast<int>(got.size()) != count || got.find('?') != std::string::npos) return -1;
  return static_cast<int>(std::count(got.begin(), got.end(), 'y'));
}

TEST_F(ProcessTest, OfSimultaneousStartsExactlyOneGetsTheLock) {
  EXPECT_EQ(WinnersOfSimultaneousTries(8), 1);
  // Once they have all ended, the lock is free again.
  EXPECT_EQ(WinnersOfSimultaneousTries(3), 1);
  EXPECT_TRUE(Exists(runtimeFolder + "Quillbox.lock"));
}

TEST_F(ProcessTest, TheLockIsHeldOnlyByThisProcessNotByProgramsItStarts) {
  int release[2];
  int started[2];
  ASSERT_EQ(pipe(release), 0);
  ASSERT_EQ(pipe(started), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(release[1]);
    close(started[0]);
    if (!sys::AcquireInstanceLock()) _exit(2);
    // Becomes a program that outlives the lock's owner, as a viewer does.
    dup2(release[0], 0);
    dup2(started[1], 1);
    execl("/bin/sh", "sh", "-c", "echo started; read line; exit 0", static_cast<char*>(nullptr));
    _exit(3);
  }
  close(release[0]);
  close(started[1]);
  char line[8] = {};
  ASSERT_GT(read(started[0], line, sizeof line), 0);
  // The started program runs on, yet another start can take the lock.
  EXPECT_EQ(WinnersOfSimultaneousTries(2), 1);
  close(release[1]);
  close(started[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Whether a process of its own (not a copy of this one) could take the lock file.
bool LockFreeForAnotherProgram(const std::string& lockFile) {
  const std::string command = "flock -n '" + lockFile + "' true";
  return std::system(command.c_str()) == 0;
}

TEST_F(ProcessTest, TheHolderAsksAgainAndStillHoldsTheLock) {
  const std::string lockFile = runtimeFolder + "Quillbox.lock";
  ASSERT_TRUE(sys::AcquireInstanceLock());
  EXPECT_FALSE(LockFreeForAnotherProgram(lockFile));
  EXPECT_TRUE(sys::AcquireInstanceLock());
  EXPECT_FALSE(LockFreeForAnotherProgram(lockFile));
}

TEST_F(ProcessTest, ALockFileThatIsALinkIsNotFollowed) {
  const std::string target = scratch + "target";
  WriteFile(target, "untouched");
  ASSERT_EQ(symlink(target.c_str(), (runtimeFolder + "Quillbox.lock").c_str()), 0);
  // No lock file to be had: the lock is then a socket name of the user's
  // own, and still only one start runs.
  EXPECT_EQ(WinnersOfSimultaneousTries(2), 1);
  EXPECT_EQ(ReadFile(target), "untouched");
}

}  // namespace
}  // namespace quillbox
