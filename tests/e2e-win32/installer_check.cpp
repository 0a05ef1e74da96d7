// What the Windows installer leaves on the machine, checked under Wine (or
// Windows) after a silent install (tests Installed.*) and after a silent
// uninstall (tests Uninstalled.*), each as the user who ran it: the folders
// are the user's known folders, as the installer finds them.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quillbox_version.h"

namespace fs = std::filesystem;

namespace {

// The path carries no root, so the same entry can be looked up under HKEY_CURRENT_USER, where it
// has to be, and under HKEY_LOCAL_MACHINE, where it must not be.
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillbox";

// Gives an empty path when the shell cannot name the folder. The buffer is the caller's to free
// whether or not the call succeeded, and CoTaskMemFree accepts null.
fs::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  fs::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// With an empty known folder this would be the relative path Programs\Quillbox, looked up in the
// current directory; the first Installed test therefore asserts that the folder is known.
fs::path InstallFolder() { return KnownFolder(FOLDERID_LocalAppData) / "Programs" / "Quillbox"; }
fs::path StartMenuShortcut() { return KnownFolder(FOLDERID_Programs) / "Quillbox.lnk"; }
fs::path SendToShortcut() { return KnownFolder(FOLDERID_SendTo) / "Quillbox.lnk"; }

// The file a shortcut starts; empty when it cannot be read.
fs::path ShortcutTarget(const fs::path& shortcut) {
  // Needs COM on this thread, which the fixture starts before the first test of a suite.
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return fs::path();
  }
  fs::path target;
  IPersistFile* file = nullptr;
  // One shell object is used through two interfaces: IPersistFile loads the .lnk file, and
  // IShellLinkW then gives the target. Both references are counted, so both are released.
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[32768] = {};
    // GetPath can return S_FALSE, which SUCCEEDED accepts, when the link holds no path; the zeroed
    // buffer then leaves the target empty.
    if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) && SUCCEEDED(link->GetPath(path, 32768, nullptr, 0))) {
      target = path;
    }
    file->Release();
  }
  link->Release();
  return target;
}

// A text value of the user's uninstall entry; empty when missing.
std::wstring UninstallValue(HKEY root, const wchar_t* name) {
  wchar_t value[2048] = {};
  // The size goes in as bytes, not characters: 2048 characters are 4096 bytes.
  DWORD size = sizeof value;
  // The flag lets only REG_SZ through, so a value of another type reads as empty, just as a
  // missing one does.
  if (RegGetValueW(root, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return std::wstring();
  }
  return value;
}

bool KeyExists(HKEY root, const wchar_t* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// Widens char by char without a code page, which is right for ASCII text only.
std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

// Two aliases of this class give the suites Installed and Uninstalled, so that a run can select
// the one that fits the state of the machine.
class InstallerCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

using Installed = InstallerCheck;
using Uninstalled = InstallerCheck;

TEST_F(Installed, TheFilesAreInTheUsersLocalProgramsFolder) {
  ASSERT_FALSE(KnownFolder(FOLDERID_LocalAppData).empty());
  for (const char* name : {"quillbox.exe", "LICENSE.txt", "README.md", "uninstall.exe"}) {
    EXPECT_TRUE(fs::is_regular_file(InstallFolder() / name)) << (InstallFolder() / name);
    EXPECT_GT(fs::file_size(InstallFolder() / name), 0u) << name;
  }
}

TEST_F(Installed, StartMenuAndSendToShortcutsStartTheInstalledProgram) {
  for (const fs::path& shortcut : {StartMenuShortcut(), SendToShortcut()}) {
    ASSERT_TRUE(fs::is_regular_file(shortcut)) << shortcut;
    const fs::path target = ShortcutTarget(shortcut);
    ASSERT_FALSE(target.empty()) << shortcut;
    // Compares the files themselves, not the spelling of their paths, so a target in short names
    // or other letter case still matches.
    EXPECT_TRUE(fs::equivalent(target, InstallFolder() / "quillbox.exe")) << target;
  }
}

TEST_F(Installed, TheUninstallerIsRegisteredForTheUserAlone) {
  const std::wstring uninstaller = (InstallFolder() / "uninstall.exe").wstring();
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"DisplayName"), L"Quillbox");
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"DisplayVersion"), Wide(QUILLBOX_VERSION_TEXT));
  // The quotes belong to the stored value: without them a user folder with a space in its name
  // would split the command. In the quiet form /S stands outside them, as an argument.
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"UninstallString"), L"\"" + uninstaller + L"\"");
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"QuietUninstallString"), L"\"" + uninstaller + L"\" /S");
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"InstallLocation"), InstallFolder().wstring());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

TEST_F(Uninstalled, NothingIsLeft) {
  // The folder itself has to be gone, so one file left in it, or even the empty folder, fails the
  // test.
  EXPECT_FALSE(fs::exists(InstallFolder())) << InstallFolder();
  EXPECT_FALSE(fs::exists(StartMenuShortcut())) << StartMenuShortcut();
  EXPECT_FALSE(fs::exists(SendToShortcut())) << SendToShortcut();
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
}

}  // namespace
