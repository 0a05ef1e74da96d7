// Two windows saving one settings file: what each run changed reaches the
// file, and nothing another window saved meanwhile is undone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#endif

#include "scratch_folder.h"
#include "settings/settings_merge.h"
#include "settings/settings_sections.h"
#include "settings/settings_store.h"

namespace quillbox {
namespace {

using testing::ScratchFolder;

// "[Section]" and "Key=Value" lines as a document; other lines as comments.
SettingsDocument Doc(const std::vector<std::u16string>& lines) {
  SettingsDocument document;
  for (const std::u16string& line : lines) {
    const std::size_t equals = line.find(u'=');
    if (!line.empty() && line.front() == u'[') {
      document.push_back({Text(), line.substr(1, line.size() - 2)});
    } else if (equals != std::u16string::npos && line.front() != u';') {
      document.push_back({line.substr(0, equals), line.substr(equals + 1)});
    } else {
      document.push_back({line, Text()});
    }
  }
  return document;
}

std::vector<Text> Places(const SettingsDocument& document) {
  SettingsStore store;
  store.document = document;
  return LoadMruSection(store);
}

Text Value(const SettingsDocument& document, const Text& section, const Text& key) {
  SettingsStore store;
  store.document = document;
  store.CurrentSection = section;
  return SettingsAccess(store, SettingsMode::kRead, key, u"(none)");
}

TEST(SettingsMerge, PlacesAddedOrRemovedByEitherWindowStayAddedOrRemoved) {
  const struct {
    const char* what;
    std::vector<Text> loaded, current, onDisk, merged;
  } cases[] = {
      {"each adds one", {u"/a/"}, {u"/b/", u"/a/"}, {u"/c/", u"/a/"}, {u"/b/", u"/a/", u"/c/"}},
      {"the other removed one this run left", {u"/a/", u"/b/"}, {u"/b/", u"/a/"}, {u"/a/"}, {u"/a/"}},
      {"this run removed one, the other added one",
       {u"/a/", u"/b/"},
       {u"/b/"},
       {u"/c/", u"/a/", u"/b/"},
       {u"/b/", u"/c/"}},
      {"both add the same", {}, {u"/a/"}, {u"/a/"}, {u"/a/"}},
      {"this run re-adds one the other removed", {u"/a/"}, {u"/b/"}, {}, {u"/b/"}},
      {"this run changed none", {u"/a/"}, {u"/a/"}, {u"/c/", u"/a/"}, {u"/c/", u"/a/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsStore loaded, current, onDisk;
    SaveMruSection(loaded, c.loaded);
    SaveMruSection(current, c.current);
    SaveMruSection(onDisk, c.onDisk);
    EXPECT_EQ(Places(MergeSettings(loaded.document, current.document, onDisk.document)), c.merged);
  }
}

TEST(SettingsMerge, KeysThisRunChangedWinAndEveryOtherKeyKeepsTheFilesValue) {
  const SettingsDocument loaded = Doc({u"[Main]", u"Width=380", u"[Viewer]", u"Selected=0", u"ZipViewer=/old",
                                       u"[Command]", u"ZipCommand=/usr/bin/7z"});
  // This run chose another viewer and forgot the packer; the window stayed as wide.
  const SettingsDocument current =
      Doc({u"[Main]", u"Width=380", u"[Viewer]", u"Selected=2", u"ZipViewer=/old", u"[Command]"});
  // Meanwhile another window was made wider, and the user added a comment and a section.
  const SettingsDocument onDisk =
      Doc({u"; the user's", u"[Main]", u"Width=500", u"[Viewer]", u"Selected=0", u"ZipViewer=/old", u"[Command]",
           u"ZipCommand=/usr/bin/7z", u"[Mine]", u"Kept=yes"});
  const SettingsDocument merged = MergeSettings(loaded, current, onDisk);
  EXPECT_EQ(Value(merged, u"Main", u"Width"), u"500");
  EXPECT_EQ(Value(merged, u"Viewer", u"Selected"), u"2");
  EXPECT_EQ(Value(merged, u"Viewer", u"ZipViewer"), u"/old");
  EXPECT_EQ(Value(merged, u"Command", u"ZipCommand"), u"(none)");
  EXPECT_EQ(Value(merged, u"Mine", u"Kept"), u"yes");
  EXPECT_EQ(merged.front().Key, u"; the user's");
}

// Two windows read the same file; each keeps a place of its own and ends.
TEST(SettingsMerge, TwoWindowsSavingInTurnKeepBothPlaces) {
  ScratchFolder scratch;
  scratch.Write("Quillbox.ini", "\xEF\xBB\xBF[Main]\r\nWidth=380\r\n[MRU]\r\nmru1=/shared/\r\n");
  SettingsStore first, second;
  first.SettingsPath = second.SettingsPath = scratch.PathText("Quillbox.ini");
  ASSERT_TRUE(LoadSettings(first));
  ASSERT_TRUE(LoadSettings(second));
  SaveMruSection(first, {u"/first/", u"/shared/"});
  SaveMainSection(first, {.Width = 420}, false);
  SaveMruSection(second, {u"/second/", u"/shared/"});
  ASSERT_TRUE(SaveSettings(first));
  ASSERT_TRUE(SaveSettings(second));
  SettingsStore after;
  after.SettingsPath = first.SettingsPath;
  ASSERT_TRUE(LoadSettings(after));
  EXPECT_EQ(LoadMruSection(after), (std::vector<Text>{u"/second/", u"/shared/", u"/first/"}));
  EXPECT_EQ(LoadMainSection(after).Width, 420);
}

#ifndef _WIN32
// Loads the file into `store` once its version is settled: once its last
// change lies a step of the file system's clock back, which on a file
// system of nanosecond times is a few milliseconds, on one of seconds two.
bool LoadSettled(SettingsStore& store) {
  for (int tries = 0; tries < 1500; ++tries) {
    if (LoadSettings(store) && store.loadedVersion.known) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Puts a file's access and modification times back as they were: only its
// change time then tells that it changed.
void PutTimesBack(const std::filesystem::path& file, const struct stat& before) {
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A save that finds the file at the version its load read writes without
// reading it again; one that finds it changed in any way, even to the same
// size with its times put back, applies this run's changes to what the file
// holds now. In memory (/dev/shm) where there is one: a file system that
// keeps change times itself, so that the version is known.
TEST(SettingsMerge, FileChangedOnDiskKeepingItsSizeAndTimesIsStillMerged) {
  // As a save writes it, so that another window's save keeps its size.
  const std::string before = "\xEF\xBB\xBF\r\n[Main]\r\nWidth=380\r\n\r\n[MRU]\r\nmru1=/shared/\r\n";
  const std::string wider = "\xEF\xBB\xBF\r\n[Main]\r\nWidth=520\r\n\r\n[MRU]\r\nmru1=/shared/\r\n";
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    void (*change)(const fs::path& file, const std::string& bytes);
    const char* width;  // as the file holds it after this run's save
  };
  const Case cases[] = {
      {"left alone", [](const fs::path&, const std::string&) {}, "380"},
      {"rewritten where it stands",
       [](const fs::path& file, const std::string& bytes) {
         const int fd = open(file.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
         close(fd);
       },
       "520"},
      {"replaced by a file made beside it",
       [](const fs::path& file, const std::string& bytes) {
         const fs::path beside = file.string() + ".other";
         {
           std::ofstream out(beside, std::ios::binary);
           out << bytes;
         }
         fs::rename(beside, file);
       },
       "520"},
      {"saved by another window",
       [](const fs::path& file, const std::string&) {
         SettingsStore other;
         other.SettingsPath = file.u16string();
         ASSERT_TRUE(LoadSettings(other));
         other.CurrentSection = u"Main";
         SettingsAccess(other, SettingsMode::kWrite, u"Width", u"520");
         ASSERT_TRUE(SaveSettings(other));
       },
       "520"},
  };
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string pattern = (base / "quillbox-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder(pattern), file = folder / "Quillbox.ini";
    {
      std::ofstream out(file, std::ios::binary);
      out << before;
    }
    SettingsStore store;
    store.SettingsPath = file.u16string();
    ASSERT_TRUE(LoadSettled(store)) << "the file system keeps no change times of its own";
    SaveMruSection(store, {u"/mine/", u"/shared/"});

    struct stat old {};
    ASSERT_EQ(stat(file.c_str(), &old), 0);
    c.change(file, wider);
    PutTimesBack(file, old);
    struct stat now {};
    ASSERT_EQ(stat(file.c_str(), &now), 0);
    ASSERT_EQ(now.st_size, old.st_size);

    ASSERT_TRUE(SaveSettings(store));
    SettingsStore after;
    after.SettingsPath = store.SettingsPath;
    ASSERT_TRUE(LoadSettings(after));
    EXPECT_EQ(LoadMainSection(after).Width, std::stoi(c.width));
    EXPECT_EQ(LoadMruSection(after), (std::vector<Text>{u"/mine/", u"/shared/"}));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
}
#endif

}  // namespace
}  // namespace quillbox
