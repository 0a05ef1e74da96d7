// The Win32 folder services on real folders: attributes, listings with a
// pattern (also below the old path limit), and the desktop folder.
#include <gtest/gtest.h>
#include <windows.h>
// The boundary's operation shares its name with the Win32 macro.
#undef GetFileAttributes

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "program/test_environment.h"

namespace quillbox {
namespace {

namespace fs = std::filesystem;

// Asks the folder services about entries the test has just made and compares the answers with
// known facts, std::filesystem or the environment. SetUp gives each test a root folder of its own,
// Touch and Folder create entries below it, and TearDown deletes the tree. The test reaches the
// disk through the prefixed form made by Long, while the services get the plain path, turned into
// a Text by T one unit at a time.
Text T(const std::wstring& wide) { return Text(wide.begin(), wide.end()); }

class Win32Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::MakeScratchRoot("quillbox-folders-").wstring();
    // Stops the test before its body runs: with an empty root, Touch and Folder would write to the
    // root of the current drive.
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    // The prefixed form lets trees deeper than the old limit be deleted, and with the error code a
    // failed deletion is not reported by an exception.
    fs::remove_all(Long(root_), ignored);
  }

  // The form in which the test itself reaches paths of any length.
  static fs::path Long(const std::wstring& path) { return fs::path(L"\\\\?\\" + path); }
  std::wstring Touch(const std::wstring& name) {
    const std::wstring path = root_ + L"\\" + name;
    std::ofstream(Long(path), std::ios::binary) << "x";
    return path;
  }
  std::wstring Folder(const std::wstring& name) {
    const std::wstring path = root_ + L"\\" + name;
    fs::create_directories(Long(path));
    return path;
  }

  std::wstring root_;
};

TEST_F(Win32Folders, FileAttributesTellFoldersFilesAndNothing) {
  const std::wstring file = Touch(L"notes.txt");
  // Named like an archive, so that only the attributes can tell it is a folder.
  const std::wstring folder = Folder(L"report.zip");
  struct Case {
    Text path;
    bool readable;
    bool isFolder;
  } cases[] = {
      {T(file), true, false},
      {T(folder), true, true},
      {T(folder + L"\\"), true, true},
      {u"C:\\", true, true},
      {T(root_ + L"\\missing"), false, false},
      {u"", false, false},
  };
  for (const Case& c : cases) {
    const sys::FileAttributes attributes = sys::GetFileAttributes(c.path);
    EXPECT_EQ(attributes.readable, c.readable) << Utf8FromText(c.path);
    EXPECT_EQ(attributes.folder, c.isFolder) << Utf8FromText(c.path);
  }
}

TEST_F(Win32Folders, ListingMatchesWithoutRegardToCaseInTheSystemsOrder) {
  for (const wchar_t* name : {L"a.zip", L"B.ZIP", L"c.7z", L"d.zip.txt", L"e.Zip"}) Touch(name);
  Folder(L"sub.zip");
  std::vector<Text> expected;
  // Neither list is sorted, so the service has to keep the order in which the system hands out the
  // entries.
  for (const auto& entry : fs::directory_iterator(Long(root_))) {
    const std::wstring name = entry.path().filename().wstring();
    if (name != L"c.7z" && name != L"d.zip.txt") expected.push_back(T(name));
  }
  for (const Text& folder : {T(root_), T(root_ + L"\\")}) {
    std::vector<Text> listed;
    for (const sys::FolderEntry& entry : sys::ListFolder(folder, u"*zip")) {
      listed.push_back(entry.name);
      EXPECT_EQ(entry.folder, entry.name == u"sub.zip") << Utf8FromText(entry.name);
    }
    EXPECT_EQ(listed, expected) << Utf8FromText(folder);
  }
  EXPECT_TRUE(sys::ListFolder(T(root_), u"none*zip").empty());
  EXPECT_TRUE(sys::ListFolder(T(root_ + L"\\missing"), u"*").empty());
}

TEST_F(Win32Folders, PathsBeyondTheOldLimitAreKeptWhole) {
  // Each turn adds 41 characters: a root of 60 takes six turns, 4 + 246 = 250, and the path passes
  // 300, well over the old limit of 260. Each single name stays short enough for the file system.
  std::wstring deep = L"deep";
  while (root_.size() + deep.size() < 300) deep += L"\\" + std::wstring(40, L'n');
  const std::wstring folder = Folder(deep);
  Touch(deep + L"\\far.zip");
  EXPECT_TRUE(sys::GetFileAttributes(T(folder)).folder);
  const std::vector<sys::FolderEntry> entries = sys::ListFolder(T(folder), u"*zip");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, u"far.zip");
}

TEST_F(Win32Folders, DesktopFolderIsTheProfilesDesktop) {
  // Room for the longest value Windows allows, 32767 characters and a NUL; the length returned
  // leaves out the NUL.
  wchar_t profile[32768];
  const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", profile, 32768);
  ASSERT_GT(length, 0u);
  std::wstring expected(profile, length);
  if (expected.back() != L'\\') expected += L'\\';
  EXPECT_EQ(sys::DefaultPlaceFolder(), T(expected + L"Desktop\\"));
}

}  // namespace
}  // namespace quillbox
