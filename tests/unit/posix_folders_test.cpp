// The POSIX folder services on real folders: attributes, listings with a
// pattern, and the desktop folder from the environment.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "program/test_environment.h"

namespace quillbox {
namespace {

namespace fs = std::filesystem;

// Runs the folder services against a scratch folder made afresh for each test and removed after
// it. Touch and Folder fill it and hand back full paths, which T turns into the Text the services
// take. The desktop tests also point HOME and XDG_CONFIG_HOME into it through the environment
// guard, so that the user's own settings play no part.
class PosixFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::MakeScratchRoot("quillbox-folders-");
    // A fatal failure in SetUp keeps the test body from running, so no test creates files relative
    // to an empty root.
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed removal does not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Parent folders are made first, so a name may contain subfolders. The temporary stream closes
  // at the end of its statement, so the file is complete when the path is returned.
  fs::path Touch(const std::string& name) {
    const fs::path path = root_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "x";
    return path;
  }
  fs::path Folder(const std::string& name) {
    fs::create_directories(root_ / name);
    return root_ / name;
  }
  static Text T(const fs::path& path) { return TextFromUtf8(path.string()); }
  Text Root() const { return TextFromUtf8(root_.string()); }

  // The names the system itself delivers, in its order.
  std::vector<std::string> SystemOrder() const {
    // The order of a directory iterator is unspecified, so expectations are taken from a real pass
    // over the folder instead of being written out. This relies on the folder staying unchanged
    // until the listing under test has run.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path root_;
  testing::EnvironmentGuard environment_;
};

// Links are followed: one to a folder reports a folder, while one whose target is gone is as
// unreadable as a missing path. The folder is named "report.zip" to show that the ending does not
// decide the kind.
TEST_F(PosixFolders, FileAttributesTellFoldersFilesAndNothing) {
  const fs::path file = Touch("notes.txt");
  const fs::path folder = Folder("report.zip");
  fs::create_symlink(folder, root_ / "link-to-folder");
  fs::create_symlink(root_ / "gone", root_ / "dangling");
  struct Case {
    Text path;
    bool readable;
    bool isFolder;
  } cases[] = {
      {T(file), true, false},
      {T(folder), true, true},
      {T(folder) + u"/", true, true},
      {u"/", true, true},
      {T(root_ / "link-to-folder"), true, true},
      {T(root_ / "dangling"), false, false},
      {T(root_ / "missing"), false, false},
      {u"", false, false},
  };
  for (const Case& c : cases) {
    const sys::FileAttributes attributes = sys::GetFileAttributes(c.path);
    EXPECT_EQ(attributes.readable, c.readable) << Utf8FromText(c.path);
    EXPECT_EQ(attributes.folder, c.isFolder) << Utf8FromText(c.path);
  }
}

TEST_F(PosixFolders, ListingMatchesWithoutRegardToCaseInTheSystemsOrder) {
  for (const char* name : {"a.zip", "B.ZIP", "c.7z", "d.zip.txt", "e.Zip", "report.zip", "f.zip"}) Touch(name);
  Folder("sub.zip");
  std::vector<std::string> expected;
  for (const std::string& name : SystemOrder()) {
    // Filtering the system's own order keeps that order. Of the eight entries, "c.7z" and
    // "d.zip.txt" do not end in "zip" in any case, so six remain, the folder "sub.zip" among them.
    if (name != "c.7z" && name != "d.zip.txt") expected.push_back(name);
  }
  std::vector<std::string> listed;
  for (const sys::FolderEntry& entry : sys::ListFolder(Root(), u"*zip")) {
    listed.push_back(Utf8FromText(entry.name));
    EXPECT_EQ(entry.folder, entry.name == u"sub.zip") << Utf8FromText(entry.name);
  }
  EXPECT_EQ(listed, expected);
}

TEST_F(PosixFolders, ListingTakesTheFolderWithOrWithoutItsSeparator) {
  Touch("only.7z");
  for (const Text& folder : {Root(), Root() + u"/", Root() + u"//"}) {
    const std::vector<sys::FolderEntry> entries = sys::ListFolder(folder, u"*7Z");
    // Must be an ASSERT, because the next lines read the first entry, which an empty result would
    // not have.
    ASSERT_EQ(entries.size(), 1u) << Utf8FromText(folder);
    EXPECT_EQ(entries[0].name, u"only.7z");
    EXPECT_FALSE(entries[0].folder);
  }
}

// Three different causes give the same empty list: no name fits the pattern, the folder does not
// exist, or the path names a file.
TEST_F(PosixFolders, ListingOfNothingIsEmpty) {
  Touch("a.zip");
  EXPECT_TRUE(sys::ListFolder(Root(), u"b*zip").empty());
  EXPECT_TRUE(sys::ListFolder(T(root_ / "missing"), u"*").empty());
  EXPECT_TRUE(sys::ListFolder(T(root_ / "a.zip"), u"*").empty());
}

TEST_F(PosixFolders, ListingKeepsNamesThatAreNoUtf8) {
  // The byte E9 would open a three-byte sequence in UTF-8, but a dot follows, so it cannot be
  // decoded. The name has to survive the way into Text and back with that byte unchanged, or the
  // file could not be found again by its listed name.
  const std::string odd = "caf\xe9.zip";  // Latin-1, not UTF-8
  std::ofstream(root_ / odd) << "x";
  const std::vector<sys::FolderEntry> entries = sys::ListFolder(Root(), u"*.zip");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(Utf8FromText(entries[0].name), odd);
}

TEST_F(PosixFolders, DesktopFolderFromTheUserDirectoriesOrTheHomeFolder) {
  const std::string home = Folder("home").string();
  const std::string config = Folder("config").string();
  // Each row pairs the content of user-dirs.dirs with the folder expected from it. Blanks around
  // the name and the equals sign are accepted, escaped quotes lose their backslash, and the last
  // of several settings wins. $HOME counts only as a whole word, so "$HOMEWORK/x" is no valid
  // value and the result falls back to Desktop below the home folder.
  struct Case {
    const char* userDirs;  // nullptr: no such file
    std::string desktop;
  } cases[] = {
      {nullptr, home + "/Desktop/"},
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/Schreibtisch/"},
      {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n  XDG_DESKTOP_DIR = \"/srv/desk/\"\n", "/srv/desk/"},
      {"XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", home + "/My \"Desk\"/"},
      {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", home + "/b/"},
      // Relative paths are not allowed there; an unclosed quote is no value.
      {"XDG_DESKTOP_DIR=\"Desk\"\n", home + "/Desktop/"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\n", home + "/Desktop/"},
      {"XDG_DESKTOP_DIRECTORY=\"/elsewhere\"\n", home + "/Desktop/"},
      {"XDG_DESKTOP_DIR=\"$HOMEWORK/x\"\n", home + "/Desktop/"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", home + "/"},
  };
  environment_.Set("HOME", home);
  environment_.Set("XDG_CONFIG_HOME", config);
  for (const Case& c : cases) {
    // Clears the previous row's file, so that a row without one really runs without it. Removing a
    // file that does not exist is no error.
    fs::remove(fs::path(config) / "user-dirs.dirs");
    if (c.userDirs != nullptr) std::ofstream(fs::path(config) / "user-dirs.dirs") << c.userDirs;
    EXPECT_EQ(Utf8FromText(sys::DefaultPlaceFolder()), c.desktop) << (c.userDirs ? c.userDirs : "(no file)");
  }
  // A home folder given with its separator gets no second one.
  fs::remove(fs::path(config) / "user-dirs.dirs");
  environment_.Set("HOME", home + "/");
  EXPECT_EQ(Utf8FromText(sys::DefaultPlaceFolder()), home + "/Desktop/");
}

// With "/" as home, plain joining would give "//Desktop/". The rows check that the result has a
// single separator at the front and, where home itself is the desktop, is just "/".
TEST_F(PosixFolders, DesktopFolderBelowTheRootFolderAsHome) {
  const std::string config = Folder("config").string();
  environment_.Set("HOME", "/");
  environment_.Set("XDG_CONFIG_HOME", config);
  struct Case {
    const char* userDirs;  // nullptr: no such file
    const char* desktop;
  } cases[] = {
      {nullptr, "/Desktop/"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\n", "/Desk/"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", "/"},
      {"XDG_DESKTOP_DIR=\"/\"\n", "/"},
  };
  for (const Case& c : cases) {
    fs::remove(fs::path(config) / "user-dirs.dirs");
    // The stream is a temporary and closes here, so the content is written out before the next
    // line has the service read it.
    if (c.userDirs != nullptr) std::ofstream(fs::path(config) / "user-dirs.dirs") << c.userDirs;
    EXPECT_EQ(Utf8FromText(sys::DefaultPlaceFolder()), c.desktop) << (c.userDirs ? c.userDirs : "(no file)");
  }
}

// With no XDG_CONFIG_HOME the settings file is looked for in .config below HOME. "Bureau" differs
// from the fallback name "Desktop", so the test passes only if that file was really read.
TEST_F(PosixFolders, DesktopFolderUsesDotConfigWithoutXdgConfigHome) {
  const std::string home = Folder("home").string();
  environment_.Set("HOME", home);
  environment_.Set("XDG_CONFIG_HOME", std::nullopt);
  // The folder has to exist before the file is written: an output stream creates no folders and
  // would fail without a word.
  Folder("home/.config");
  std::ofstream(root_ / "home/.config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
  EXPECT_EQ(Utf8FromText(sys::DefaultPlaceFolder()), home + "/Bureau/");
}

}  // namespace
}  // namespace quillbox
