// The pack-options row: the compression level (its list, the settings file,
// the switch 7-Zip gets and the archive it makes) and, where the packer or
// the template leaves no room for them, the options shown as not in force.
#include <gtest/gtest.h>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "program/archive_fixture.h"
#include "settings/settings_sections.h"
#include "window/packer_display.h"
#include "window/pack_options_row.h"

namespace quillbox::archive_test {
namespace {

using scripted::Scripted;

class PackOptionsTest : public ArchiveTest {
 protected:
  void StartUp(const std::vector<std::string>& parameters) {
    StartWith(parameters);
    WritePackingList(program.archive, program.start);
    UpdatePackerDisplay(program.archive, program.window);
    LoadPackOptions(program.archive, program.settings);
    UpdatePackOptionsRow(program.archive, program.window);
    UseRecordingViewer();
  }

  std::vector<std::string> OneFile() {
    WriteFile(root / "in" / "photo.jpg", std::string(4000, 'x'));
    return {U8(root / "in" / "photo.jpg")};
  }

  void ChooseLevelAt(int index) {
    scripted::UserSelects(LevelList, index);
    while (!Scripted().ownQueue.Empty()) HandleEvent(program, toolkit::WaitEvent());
  }

  // The stand-in as the packer: it records its arguments.
  void UseRecordingPacker(const Text& arguments = DefaultArgumentTemplate()) {
    program.archive.ZipCommand = testing::MakeStandIn(bin, "7z", {.record = root / "packer-record"}).u16string();
    program.archive.ZipArguments = arguments;
    UpdatePackOptionsRow(program.archive, program.window);
  }
  std::vector<std::string> PackerArguments() const { return testing::RecordedArguments(root / "packer-record"); }
};

// 7-Zip's entry for a stored name: its "Method = ..." line.
std::string Method(const fs::path& archive, const std::string& name) {
  sys::RunRequest request;
  request.program = T(testing::RealSevenZip());
  request.arguments = {u"l", u"-slt", u"-ba", u"-sccUTF-8", archive.u16string()};
  request.wait = true;
  request.hide = true;
  const std::string listing = sys::RunProgram(request).output;
  const std::size_t entry = listing.find("Path = " + name);
  const std::size_t method = listing.find("Method = ", entry);
  if (entry == std::string::npos || method == std::string::npos) return std::string();
  return listing.substr(method + 9, listing.find_first_of("\r\n", method) - method - 9);
}

TEST_F(PackOptionsTest, TheListOffersTheSixLevelsAndStartsAtNormal) {
  StartUp(OneFile());
  const scripted::GadgetRecord* list = scripted::FindGadget(LevelList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->items, (std::vector<Text>{u"Store", u"Fastest", u"Fast", u"Normal", u"Maximum", u"Ultra"}));
  EXPECT_EQ(list->selected, 3);
  EXPECT_TRUE(list->enabled);
}

// Each level reaches 7-Zip as its -mx switch before the template's own
// arguments; Normal adds none, so the archive is what 7-Zip makes unasked.
TEST_F(PackOptionsTest, EachLevelGivesItsSwitchAndNormalNone) {
  const struct {
    int index;
    std::vector<std::string> leading;  // the arguments before the template's "a"
  } cases[] = {
      {0, {"-bsp1", "-mx0"}}, {1, {"-bsp1", "-mx1"}}, {2, {"-bsp1", "-mx3"}},
      {3, {"-bsp1"}},         {4, {"-bsp1", "-mx7"}}, {5, {"-bsp1", "-mx9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.index));
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    StartUp(OneFile());
    UseRecordingPacker();
    ChooseLevelAt(c.index);
    fs::remove(root / "packer-record");
    Act("x.zip");
    const std::vector<std::string> arguments = PackerArguments();
    ASSERT_GT(arguments.size(), c.leading.size());
    EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(c.leading.size())),
              c.leading);
    EXPECT_EQ(arguments[c.leading.size()], "a");
  }
}

// With the real 7-Zip: Store keeps the bytes as they are, Ultra compresses,
// and both archives hold the file.
TEST_F(PackOptionsTest, TheRealPackerStoresOrCompressesAsChosen) {
  const struct {
    int index;
    const char* name;
    std::string method;
  } cases[] = {
      {0, "stored.zip", "Store"},
      {3, "normal.zip", "Deflate"},
      {5, "ultra.7z", "LZMA2:12"},  // the dictionary 7-Zip takes for so small a file
      {0, "stored.7z", "Copy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    StartUp(OneFile());
    ASSERT_FALSE(program.archive.ZipCommand.empty());
    ChooseLevelAt(c.index);
    Act(c.name);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ArchiveNames(out / c.name), std::vector<std::string>{"photo.jpg"});
    EXPECT_EQ(Method(out / c.name, "photo.jpg"), c.method);
  }
}

// The level is kept in a section of its own; what is not one of the list's
// levels reads as Normal, and a file that never held one gets none while the
// level stays Normal.
TEST_F(PackOptionsTest, TheLevelIsStoredInItsOwnSection) {
  const struct {
    const char* stored;   // the file's [Pack] lines
    int shown;            // the list's selection
    int chosen;           // -1: none chosen by the user
    const char* written;  // the file's [Pack] lines afterwards; "" no such section
  } cases[] = {
      {"", 3, -1, ""},
      {"", 3, 0, "[Pack]\r\nLevel=0\r\n"},
      {"[Pack]\r\nLevel=9\r\n", 5, -1, "[Pack]\r\nLevel=9\r\n"},
      {"[Pack]\r\nLevel=1\r\n", 1, 3, "[Pack]\r\nLevel=5\r\n"},
      {"[Pack]\r\nLevel=2\r\n", 3, -1, "[Pack]\r\nLevel=5\r\n"},
      {"[Pack]\r\nLevel=-1\r\n", 3, -1, "[Pack]\r\nLevel=5\r\n"},
      {"[Pack]\r\nLevel=fast\r\n", 3, -1, "[Pack]\r\nLevel=5\r\n"},
      {"[Pack]\r\nOther=kept\r\nLevel=7\r\n", 4, 2, "[Pack]\r\nOther=kept\r\nLevel=3\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + "\", chosen " + std::to_string(c.chosen));
    program = Program();
    program.settings.document.clear();
    WriteSettings(SettingsFile(), std::string("[Viewer]\r\nSelected=0\r\n") + c.stored);
    program.settings.SettingsPath = T(SettingsFile());
    ASSERT_TRUE(LoadSettings(program.settings));
    StartUp(OneFile());
    EXPECT_EQ(scripted::FindGadget(LevelList)->selected, c.shown);
    if (c.chosen >= 0) ChooseLevelAt(c.chosen);
    SavePackOptions(program.archive, program.settings);
    ASSERT_TRUE(SaveSettings(program.settings));
    const std::string text = SettingsText(SettingsFile());
    const std::size_t pack = text.find("[Pack]");
    EXPECT_EQ(pack == std::string::npos ? std::string() : text.substr(pack), c.written);
    EXPECT_NE(text.find("[Viewer]\r\nSelected=0\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillbox::archive_test
