/*
 * Decides which 7-Zip the program under test finds, by changing what this process sees of the
 * registry and the environment. On Windows the constructor maps the user's registry root onto a
 * scratch key, and later calls write below that key. The machine's root follows only when a method
 * first needs it, on a subkey of the same scratch key, so the destructor must undo that mapping
 * first. On POSIX there is only PATH to set, and the environment guard restores it.
 */
#include "program/installed_packer.h"

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#else
#include <stdlib.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>

#include "program/native_paths.h"

namespace quillbox::testing {

std::string RealSevenZip() {
  const char* named = std::getenv("QUILLBOX_TEST_7Z");
  // A variable that is set but empty counts as not set.
  if (named != nullptr && *named != '\0') return named;
#ifdef _WIN32
  // ADD_FAILURE is used because a fatal assertion can't stand in a function that returns a value.
  // The empty result then stops UseRealSevenZip at its file name check.
  ADD_FAILURE() << "QUILLBOX_TEST_7Z names no 7z.exe to pack and unpack with";
  return std::string();
#else
  return "/usr/bin/7z";
#endif
}

#ifdef _WIN32

namespace {

HKEY Key(void* key) { return static_cast<HKEY>(key); }

const char* const kProgramFilesVariables[] = {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"};

// A folder as the text value `name` of `parent`\`key`, the key made as needed.
void SetFolderValue(HKEY parent, const wchar_t* key, const wchar_t* name, const std::filesystem::path& folder) {
  HKEY opened = nullptr;
  // Volatile because the keys above it are: Windows refuses a lasting key below a volatile one.
  ASSERT_EQ(RegCreateKeyExW(parent, key, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  const std::wstring text = folder.wstring();
  // The size is in bytes and includes the closing null: for C:\7z it is (5 + 1) * 2 = 12.
  const LSTATUS set = RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
  // Checked only after the key is closed, since a failed assertion returns at once and would leave
  // it open.
  ASSERT_EQ(set, ERROR_SUCCESS);
}

}  // namespace

InstalledPacker::InstalledPacker(EnvironmentGuard& environment) : environment_(environment) {
  static unsigned counter = 0;
  // Process id and counter keep objects apart, both in one process and in tests run side by side:
  // process 4120 uses 4120-0, then 4120-1.
  scratchName_ = L"Software\\Quillbox Tests\\" + std::to_wstring(_getpid()) + L"-" + std::to_wstring(counter++);
  HKEY key = nullptr;
  const LSTATUS made = RegCreateKeyExW(HKEY_CURRENT_USER, scratchName_.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                       KEY_ALL_ACCESS, nullptr, &key, nullptr);
  // scratchKey_ stays null after a failure, and the other methods test for that before they use
  // it.
  if (made != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot make the scratch registry key";
    return;
  }
  scratchKey_ = key;
  EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
}

InstalledPacker::~InstalledPacker() {
  if (machineKey_ != nullptr) {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(Key(machineKey_));
  }
  if (scratchKey_ == nullptr) return;
  // The mapping must go before the deletions by name below, which would otherwise be looked up
  // inside the scratch key itself. RegDeleteKeyW removes no key that has subkeys, so the tree is
  // emptied first.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(Key(scratchKey_), nullptr);
  RegCloseKey(Key(scratchKey_));
  RegDeleteKeyW(HKEY_CURRENT_USER, scratchName_.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Quillbox Tests");  // only when no other test's key is left
}

std::string InstalledPacker::FileName() { return "7z.exe"; }

void InstalledPacker::LookIn(const std::filesystem::path& folder) {
  ASSERT_NE(scratchKey_, nullptr);
  SetFolderValue(Key(scratchKey_), L"Software\\7-ZIP", L"path", folder);
}

void InstalledPacker::LookNowhere() {
  if (scratchKey_ == nullptr) return;
  RegDeleteTreeW(Key(scratchKey_), L"Software\\7-ZIP");
  RegDeleteKeyW(Key(scratchKey_), L"Software\\7-ZIP");
  SetMachineAside();
  // SetMachineAside does nothing from its second call on, so an earlier InstallForEveryone is
  // cleared here and an earlier SetProgramFiles in the loop after it.
  if (machineKey_ != nullptr) RegDeleteTreeW(Key(machineKey_), nullptr);
  for (const char* variable : kProgramFilesVariables) environment_.Set(variable, std::nullopt);
}

void InstalledPacker::SetMachineAside() {
  // Acts once only, so that installing for everyone after SetProgramFiles does not wipe the folder
  // just set.
  if (machineKey_ != nullptr || scratchKey_ == nullptr) return;
  for (const char* variable : kProgramFilesVariables) environment_.Set(variable, std::nullopt);
  // Below the user's scratch key, so it goes with it.
  HKEY key = nullptr;
  if (RegCreateKeyExW(Key(scratchKey_), L"Machine", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot make the scratch registry key for everyone's installation";
    return;
  }
  machineKey_ = key;
  EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, key), ERROR_SUCCESS);
}

void InstalledPacker::InstallForEveryone(const std::wstring& value, const std::filesystem::path& folder) {
  SetMachineAside();
  ASSERT_NE(machineKey_, nullptr);
  SetFolderValue(Key(machineKey_), L"Software\\7-Zip", value.c_str(), folder);
}

void InstalledPacker::SetProgramFiles(const std::wstring& variable, const std::filesystem::path& folder) {
  // Must come before the variable is set, as the first call unsets all three.
  SetMachineAside();
  environment_.Set(Utf8FromPath(std::filesystem::path(variable)), Utf8FromPath(folder));
}

void InstalledPacker::UseRealSevenZip() {
  const std::filesystem::path real = PathFromUtf8(RealSevenZip());
  // Only the folder is passed on, and the packer is then looked for under its fixed name, so a
  // program with another name would not be found.
  ASSERT_EQ(real.filename(), FileName()) << Utf8FromPath(real);
  LookIn(real.parent_path());
}

#else

InstalledPacker::InstalledPacker(EnvironmentGuard& environment) : environment_(environment) {}

InstalledPacker::~InstalledPacker() = default;

std::string InstalledPacker::FileName() { return "7z"; }

void InstalledPacker::LookIn(const std::filesystem::path& folder) { environment_.Set("PATH", folder.string()); }

// Unset and not emptied, because an empty entry in PATH means the current folder.
void InstalledPacker::LookNowhere() { environment_.Set("PATH", std::nullopt); }

void InstalledPacker::UseRealSevenZip() {
  // The system's folders stay reachable for a packer that is a script.
  const std::string folder = std::filesystem::path(RealSevenZip()).parent_path().string();
  // The chosen folder comes first and so wins over another 7z in the system's folders: /opt/x/7z
  // gives /opt/x:/usr/bin:/bin.
  environment_.Set("PATH", folder + ":/usr/bin:/bin");
}

#endif

}  // namespace quillbox::testing
