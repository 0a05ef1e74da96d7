// What the Windows installer leaves on the machine, checked under Wine (or
// Windows) after an install (tests Installed.*) and after an uninstall
// (tests Uninstalled.*), each as the user who ran it: the folders are the
// user's known folders, as the installer finds them.
//
// Environment: QUILLBOX_SETUP, the setup program (for its icon);
// QUILLBOX_INSTALL_FOLDER, the installation's folder when it is
// not the default one; QUILLBOX_KEPT_SETTINGS=1 after an uninstall that kept
// the settings file.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

std::wstring Environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

fs::path InstallFolder() {
  const std::wstring chosen = Environment(L"QUILLBOX_INSTALL_FOLDER");
  return chosen.empty() ? KnownFolder(FOLDERID_LocalAppData) / "Programs" / "Quillbox" : fs::path(chosen);
}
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

// A number value of the user's uninstall entry; -1 when missing.
long long UninstallNumber(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return -1;
  }
  return value;
}

// The images of a program's icons, each as its bytes.
std::set<std::string> IconImages(const fs::path& program) {
  std::set<std::string> images;
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return images;
  struct Found {
    HMODULE module;
    std::set<std::string>* images;
  } found = {module, &images};
  EnumResourceNamesW(
      module, RT_ICON,
      [](HMODULE from, LPCWSTR, LPWSTR name, LONG_PTR context) {
        auto* into = reinterpret_cast<Found*>(context);
        HRSRC resource = FindResourceW(from, name, RT_ICON);
        HGLOBAL loaded = resource == nullptr ? nullptr : LoadResource(from, resource);
        const char* bytes = loaded == nullptr ? nullptr : static_cast<const char*>(LockResource(loaded));
        if (bytes != nullptr) into->images->insert(std::string(bytes, SizeofResource(from, resource)));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&found));
  FreeLibrary(module);
  return images;
}

bool KeyExists(HKEY root, const wchar_t* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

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
  for (const char* name : {"quillbox.exe", "LICENSE.txt", "README.txt", "uninstall.exe"}) {
    EXPECT_TRUE(fs::is_regular_file(InstallFolder() / name)) << (InstallFolder() / name);
    EXPECT_GT(fs::file_size(InstallFolder() / name), 0u) << name;
  }
  // The sources' README of earlier versions is gone.
  EXPECT_FALSE(fs::exists(InstallFolder() / "README.md"));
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
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"DisplayVersion"),
            std::to_wstring(QUILLBOX_VERSION_MAJOR) + L"." + std::to_wstring(QUILLBOX_VERSION_MINOR) + L"." +
                std::to_wstring(QUILLBOX_VERSION_PATCH) + L"." + std::to_wstring(QUILLBOX_VERSION_BUILD));
  EXPECT_EQ(UninstallNumber(L"VersionMajor"), QUILLBOX_VERSION_MAJOR);
  EXPECT_EQ(UninstallNumber(L"VersionMinor"), QUILLBOX_VERSION_MINOR);
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"Publisher"), L"The Quillbox authors");
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"DisplayIcon"), (InstallFolder() / "quillbox.exe").wstring() + L",0");
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"UninstallString"), L"\"" + uninstaller + L"\"");
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"QuietUninstallString"), L"\"" + uninstaller + L"\" /S");
  EXPECT_EQ(UninstallValue(HKEY_CURRENT_USER, L"InstallLocation"), InstallFolder().wstring());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// The setup and the uninstaller show the program's own icon, not NSIS's.
TEST_F(Installed, TheSetupAndTheUninstallerHaveTheProgramsIcon) {
  const std::set<std::string> program = IconImages(InstallFolder() / "quillbox.exe");
  ASSERT_FALSE(program.empty());
  const fs::path setup = Environment(L"QUILLBOX_SETUP");
  ASSERT_FALSE(setup.empty()) << "QUILLBOX_SETUP names the setup program";
  for (const fs::path& other : {setup, InstallFolder() / "uninstall.exe"}) {
    const std::set<std::string> images = IconImages(other);
    ASSERT_FALSE(images.empty()) << other;
    for (const std::string& image : images)
      EXPECT_EQ(program.count(image), 1u) << other << ": an image of another icon";
  }
}

// Apps shows the size of the folder: within a KiB per file of what is there.
TEST_F(Installed, TheEstimatedSizeIsThatOfTheInstalledFiles) {
  std::uintmax_t bytes = 0, files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(InstallFolder())) {
    if (!entry.is_regular_file()) continue;
    bytes += entry.file_size();
    ++files;
  }
  ASSERT_GT(bytes, 100u * 1024u);
  const long long kib = UninstallNumber(L"EstimatedSize");
  EXPECT_GE(kib, static_cast<long long>(bytes / 1024)) << bytes << " bytes in " << files << " files";
  EXPECT_LE(kib, static_cast<long long>(bytes / 1024 + files)) << bytes << " bytes in " << files << " files";
}

TEST_F(Uninstalled, NothingIsLeftButTheSettingsWhenKept) {
  if (Environment(L"QUILLBOX_KEPT_SETTINGS") == L"1") {
    std::vector<fs::path> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(InstallFolder())) left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u) << InstallFolder();
    EXPECT_EQ(left.front().filename(), "Quillbox.ini");
  } else {
    EXPECT_FALSE(fs::exists(InstallFolder())) << InstallFolder();
  }
  // The packing list of the last start named the files packed last.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "PackList.txt"));
  EXPECT_FALSE(fs::exists(StartMenuShortcut())) << StartMenuShortcut();
  EXPECT_FALSE(fs::exists(SendToShortcut())) << SendToShortcut();
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
}

}  // namespace
