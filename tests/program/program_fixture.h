// The fixture of the program tests: a fresh scratch area per test below the
// system's temporary folder ($TMPDIR, %TEMP%) that holds the program's folder
// (with the program file in it), the user's configuration folder, the
// private runtime folder, the home folder, a folder of programs found by
// name and a folder for archives; the environment pointed there, the current
// directory in a folder of its own, and a fresh scripted toolkit. The
// environment and the current directory are put back after each test.
//
// A test drives either the whole program (start-up, events, shutdown) or the
// archive job's handlers alone, on the main window's gadgets made without a
// window, with the real 7-Zip installed and the archive folder as the
// current place.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "program/installed_packer.h"
#include "program/native_paths.h"
#include "program/test_environment.h"

namespace quillbox::testing {

class ProgramTest : public ::testing::Test {
 protected:
  enum class Drives { kWholeProgram, kArchiveJob };
  explicit ProgramTest(Drives drives = Drives::kWholeProgram) : drives_(drives) {}

  void SetUp() override;
  void TearDown() override;

  // The command-line parameters of the start, after the program's path.
  void SetParameters(const std::vector<Text>& paths);
  // The whole run: start-up, the events the test queued, shutdown. Returns the exit code.
  int Run();
  // Only the start-up.
  bool Start();
  // A fresh program object and toolkit for another run in the same scratch area.
  void Restart();

  // The packer the system offers, set aside for this test from the first use
  // on (see installed_packer.h).
  InstalledPacker& Packer();

  // Where the settings file lives: beside the program (portable use) or in
  // the configuration folder.
  std::string SettingsBesideProgram() const { return programFolder + "Quillbox.ini"; }
  std::string SettingsInConfig() const { return configHome + "quillbox/Quillbox.ini"; }
  // The settings file of a run that finds none beside the program: in the
  // configuration folder on POSIX, beside the program on Windows.
  std::string SettingsFile() const {
#ifdef _WIN32
    return SettingsBesideProgram();
#else
    return SettingsInConfig();
#endif
  }
  // The place a program without places starts with: the desktop folder.
  std::string DesktopPlace() const;
  // Writes an INI text as UTF-8 with its mark, the form the program writes.
  static void WriteSettings(const std::string& path, std::string_view iniText);
  // The INI text of a settings file without its UTF-8 mark; empty when missing.
  static std::string SettingsText(const std::string& path);
  // A value of the settings file; `found` false when the key is not there.
  // Section and key names match without regard to case.
  static std::string SettingsValue(const std::string& path, std::string_view section, std::string_view key,
                                   bool* found = nullptr);
  static bool HasSection(const std::string& path, std::string_view section);

  // Files, named in UTF-8 or as std::filesystem paths; missing folders are made.
  static void WriteFile(const FilePath& path, std::string_view bytes);
  // A shell script that may be run.
  static void WriteScript(const FilePath& path, std::string_view body);
  static std::string ReadFile(const FilePath& path);  // empty when missing
  static bool Exists(const FilePath& path);
  // Every file below a folder, as paths relative to it, sorted.
  static std::vector<std::string> FilesBelow(const FilePath& folder);

  // Folders, each ending with the system's separator. Paths are UTF-8.
  std::string scratch;
  std::string programFolder;
  std::string configHome;     // XDG_CONFIG_HOME
  std::string runtimeFolder;  // XDG_RUNTIME_DIR, %TEMP%: the packing list and the instance lock
  std::string home;           // HOME
  std::string otherFolder;    // the current directory: a folder to start from that is not the program's
  std::string programFile;    // the program's own file, inside programFolder
  // The same scratch area as std::filesystem paths, without a separator at
  // the end: the whole of it, the programs found by name (first on PATH on
  // POSIX) and the archives' place.
  std::filesystem::path root, bin, out;

  Program program;
  // Every variable a test changes, put back after it.
  EnvironmentGuard environment;

 private:
  // The main window's gadgets, from the window's own table, without their texts.
  static void BuildGadgets();

  Drives drives_;
  std::string savedDirectory_;
  std::optional<InstalledPacker> packer_;
};

#ifndef _WIN32  // both are made with fork
// Runs `count` processes that call `attempt` with their index at the same
// moment, each in a toolkit of its own. Each keeps what it got (a lock, a
// window) until all have reported; returns what each reported, by index.
std::string AtOnceInProcesses(int count, const std::function<char(int index)>& attempt);

// Serves later starts from a thread of its own for the rest of the process,
// as the window's toolkit would: for a window started in a child process
// that AtOnceInProcesses then holds.
void ServeLaterStartsFromNowOn();

// A second process that holds the instance lock of the current environment
// and serves later starts as a running window does, until Finish or the end
// of this object. It answers each whole request by the next letter of
// `answers` ('T' taken, 'B' busy; busy past their end); with
// `endAfterAnswers` it ends, as a window that ended, once all are given.
class LockHolder {
 public:
  explicit LockHolder(std::string answers = "", bool endAfterAnswers = false);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool holds() const { return holds_; }
  // Lets the holder end, and returns the paths of each request it answered.
  std::vector<std::vector<Text>> Finish();

 private:
  int pid_ = -1;
  int release_ = -1;  // closing it lets the holder end
  bool holds_ = false;
  std::string record_;  // the file in which the holder writes what it received
};
#endif  // _WIN32

}  // namespace quillbox::testing
