// Two windows saving one settings file: what each run changed reaches the
// file, and nothing another window saved meanwhile is undone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace quillbox
