// The password reaches 7-Zip on its standard input and nowhere else. While
// the real 7-Zip packs, the command line (and on Linux the environment) of
// every process below this one is read, and afterwards the packing list and
// the settings file: the password is in none of them. The same reading finds
// a password that a template puts on 7-Zip's command line, so the check
// can fail.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>
#undef CreateFont
#undef GetFileAttributes
#undef SetCurrentDirectory
#else
#include <dirent.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "program/archive_fixture.h"
#include "window/pack_options_row.h"
#include "window/packer_display.h"

namespace quillbox::archive_test {
namespace {

using scripted::Scripted;

// What was read of the processes below this one while the packer ran.
struct Reading {
  std::set<std::string> programs;   // the command lines' first words
  int read = 0;                     // command lines and environments read
  std::vector<std::string> places;  // "pid cmdline" / "pid environ" where the secret was found
  int looks = 0;
};

#ifdef _WIN32
std::map<DWORD, DWORD> ParentsOfProcesses() {
  std::map<DWORD, DWORD> parents;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return parents;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    parents[entry.th32ProcessID] = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return parents;
}

// A process's command line as the system keeps it in its parameters block.
std::wstring CommandLineOf(DWORD id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  if (process == nullptr) return std::wstring();
  std::wstring line;
  PROCESS_BASIC_INFORMATION basic{};
  if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) == 0) {
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    if (ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) &&
        ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr)) {
      line.resize(parameters.CommandLine.Length / sizeof(wchar_t));
      if (!ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length,
                             nullptr)) {
        line.clear();
      }
    }
  }
  CloseHandle(process);
  return line;
}

void LookBelowThisProcess(Reading& reading, const Text& secret) {
  const std::map<DWORD, DWORD> parents = ParentsOfProcesses();
  std::set<DWORD> below = {GetCurrentProcessId()};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [id, parent] : parents) {
      if (below.count(parent) != 0 && below.insert(id).second) grew = true;
    }
  }
  below.erase(GetCurrentProcessId());
  reading.looks += 1;
  const std::wstring wideSecret(secret.begin(), secret.end());
  for (DWORD id : below) {
    const std::wstring line = CommandLineOf(id);
    if (line.empty()) continue;
    reading.read += 1;
    const std::size_t firstWord = std::min(line.find(L' '), line.size());
    reading.programs.insert(U(Text(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(firstWord))));
    if (line.find(wideSecret) != std::wstring::npos) reading.places.push_back(std::to_string(id) + " command line");
  }
}
#else
std::string WholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void LookBelowThisProcess(Reading& reading, const Text& secret) {
  std::map<int, int> parents;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return;
  while (dirent* entry = readdir(proc)) {
    const int id = std::atoi(entry->d_name);
    if (id <= 0) continue;
    const std::string stat = WholeFile("/proc/" + std::to_string(id) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    parents[id] = parent;
  }
  closedir(proc);
  std::set<int> below = {static_cast<int>(getpid())};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [id, parent] : parents) {
      if (below.count(parent) != 0 && below.insert(id).second) grew = true;
    }
  }
  below.erase(static_cast<int>(getpid()));
  reading.looks += 1;
  // The secret as 7-Zip would read it, and as a UTF-16 program holds it.
  const std::string bytes = U(secret);
  std::string wide;
  for (char16_t c : secret) wide += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  for (int id : below) {
    for (const char* what : {"cmdline", "environ"}) {
      const std::string text = WholeFile("/proc/" + std::to_string(id) + "/" + what);
      if (!text.empty()) reading.read += 1;
      if (std::string(what) == "cmdline" && !text.empty()) reading.programs.insert(text.substr(0, text.find('\0')));
      if (text.find(bytes) != std::string::npos || text.find(wide) != std::string::npos) {
        reading.places.push_back(std::to_string(id) + " " + what);
      }
    }
  }
}
#endif

bool HasSevenZip(const std::set<std::string>& programs) {
  for (const std::string& program : programs) {
    if (program.find("7z") != std::string::npos) return true;
  }
  return false;
}

// Bytes 7-Zip takes a while over at Ultra, so that it is caught at work.
std::string RandomBytes(std::size_t count) {
  std::mt19937_64 random(22);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

class PasswordSecrecyTest : public ArchiveTest {};

TEST_F(PasswordSecrecyTest, ThePasswordIsOnNoCommandLineEnvironmentOrFile) {
  const Text secret = u"Fh7-not-in-any-list";
  const struct {
    const char* what;
    bool templatePassword;  // the template itself carries the secret, on the command line
  } cases[] = {
      {"the password set in the requester", false},
      {"a template's own -p", true},
  };
  WriteFile(root / "in" / "big.bin", RandomBytes(6 << 20));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    StartWith({U8(root / "in" / "big.bin")});
    WritePackingList(program.archive, program.start);
    UpdatePackerDisplay(program.archive, program.window);
    ASSERT_FALSE(program.archive.ZipCommand.empty());
    LoadPackOptions(program.archive, program.places, program.settings);
    program.settings.SettingsPath = T(SettingsFile());
    UseRecordingViewer();
    if (c.templatePassword) {
      program.archive.ZipArguments = u"a -p" + secret + u" \"%zipfile%\" @" + program.archive.packingListPath;
    }
    UpdatePackOptionsRow(program.archive, program.window);
    program.archive.options.level = 9;
    if (!c.templatePassword) {
      Scripted().passwordAnswers.push_back({toolkit::RequesterOutcome::kChosen, secret, false});
      DispatchCommand(program, PasswordButton);
      ASSERT_EQ(program.archive.options.password, secret);
    }
    toolkit::SetGadgetText(NameField, u"secret.7z");
    Scripted().messages.clear();
    DispatchCommand(program, kActionCommand);
    Reading reading;
    while (program.archive.packing) {
      LookBelowThisProcess(reading, secret);
      HandleEvent(program, toolkit::WaitEvent());
    }
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(HasSevenZip(reading.programs)) << "7-Zip was never seen at work in " << reading.looks << " looks";
    std::string seen;
    for (const std::string& name : reading.programs) seen += " " + name;
    std::printf(
        "secrecy, %s: %d looks while 7-Zip packed, %d command lines and environments read, of:%s; "
        "the secret found in %zu of them\n",
        c.what, reading.looks, reading.read, seen.c_str(), reading.places.size());
    if (c.templatePassword) {
      EXPECT_FALSE(reading.places.empty()) << "the reading missed a password on the command line";
      continue;
    }
    for (const std::string& place : reading.places) ADD_FAILURE() << "the password is in " << place;
    EXPECT_TRUE(Opens(out / "secret.7z", secret));
    // Nor in the packing list, the settings file written at exit, or the program's own environment.
    ForgetPassword(program.archive);
    ASSERT_TRUE(SaveSettings(program.settings));
    for (const std::string& file : {U(program.archive.packingListPath), SettingsFile()}) {
      const std::string bytes = ReadFile(testing::PathFromUtf8(file));
      EXPECT_FALSE(bytes.empty()) << file;
      EXPECT_EQ(bytes.find(U(secret)), std::string::npos) << file;
    }
    EXPECT_EQ(U(sys::GetEnvironment(u"zipfile")).find(U(secret)), std::string::npos);
    EXPECT_TRUE(program.archive.options.password.empty());
    fs::remove(out / "secret.7z");
  }
}

}  // namespace
}  // namespace quillbox::archive_test
