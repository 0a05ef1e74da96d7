// Every chosen item, and only the chosen items, reach the archive under their
// exact names, whatever they hold; checked against the real 7-Zip by the
// names its archive stores.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>

#include "archive/literal_items.h"
#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "program/archive_fixture.h"
#include "program/hostile_names.h"
#include "window/archive_action.h"

namespace quillbox::archive_test {
namespace {

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

class LiteralNamesTest : public ArchiveTest {
 protected:
  // The names a ZIP archive stores, byte for byte, from its central directory:
  // 7-Zip's own listing shows a line end in a name as "_".
  static std::multiset<std::string> StoredNames(const fs::path& archive) {
    const std::string bytes = ReadFile(archive);
    std::multiset<std::string> names;
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > bytes.size()) {
      ADD_FAILURE() << "no ZIP archive at " << U8(archive);
      return names;
    }
    std::size_t at = Little(bytes, end + 16, 4);
    for (std::uint32_t entry = Little(bytes, end + 10, 2); entry > 0; --entry) {
      if (at + 46 > bytes.size() || bytes.compare(at, 4, std::string("PK\x01\x02", 4)) != 0) {
        ADD_FAILURE() << "a broken central directory in " << U8(archive);
        break;
      }
      const std::size_t length = Little(bytes, at + 28, 2);
      names.insert(bytes.substr(at + 46, length));
      at += 46 + length + Little(bytes, at + 30, 2) + Little(bytes, at + 32, 2);
    }
    return names;
  }

  // A fresh folder holding `names`, where the program starts.
  fs::path Folder(const std::vector<std::string>& names) {
    const fs::path folder = root / ("in-" + std::to_string(folders_++));
    fs::create_directory(folder);
    for (const std::string& name : names) WriteFile(folder / testing::PathFromUtf8(name), "content of " + name);
    return folder;
  }

  // Packs `parameters` with `packer` and `argumentTemplate` into a new archive
  // of the place, started in `folder`; the archive's path.
  fs::path Pack(const std::string& sevenZip, const Text& argumentTemplate, const fs::path& folder,
                const std::vector<std::string>& parameters) {
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    program.frame.StartDirectory = T(U8(folder));
    StartWith(parameters);
    WritePackingList(program.archive, program.start);
    program.archive.ZipCommand = T(sevenZip);
    program.archive.ZipArguments = argumentTemplate;
    UseRecordingViewer();
    const std::string name = "p" + std::to_string(archives_++) + ".zip";
    Act(name);
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? std::string() : U(Messages()[0]));
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
    fs::remove(Record());
    return out / name;
  }

  int folders_ = 0;
  int archives_ = 0;
};

TEST_F(LiteralNamesTest, EachHostileNameIsPackedAloneUnderItsExactName) {
  ASSERT_FALSE(RealPackers().empty());
  // The figures the reliability stage reports.
  std::printf(
      "hostile names: %zu names, each alone beside its look-alikes (as given and as a full path), with %zu packers\n",
      HostileNames().size(), RealPackers().size());
  for (const std::string& sevenZip : RealPackers()) {
    for (const HostileName& hostile : HostileNames()) {
      SCOPED_TRACE(sevenZip + ": " + hostile.what);
      std::vector<std::string> files = hostile.lookAlikes;
      files.push_back(hostile.name);
      const fs::path folder = Folder(files);
      // As a shell passes it, relative to where the program started, and as a full path.
      for (const std::string& parameter : {hostile.name, U8(folder) + testing::kSeparator + hostile.name}) {
        const fs::path archive = Pack(sevenZip, DefaultArgumentTemplate(), folder, {parameter});
        EXPECT_EQ(StoredNames(archive), std::multiset<std::string>{hostile.name});
      }
    }
  }
}

TEST_F(LiteralNamesTest, AllHostileNamesTogetherBesideTheirLookAlikes) {
  std::vector<std::string> files, chosen;
  for (const HostileName& hostile : HostileNames()) {
    files.insert(files.end(), hostile.lookAlikes.begin(), hostile.lookAlikes.end());
    files.push_back(hostile.name);
    chosen.push_back(hostile.name);
  }
  chosen.push_back("plain.txt");
  files.push_back("plain.txt");
  const fs::path folder = Folder(files);
  const std::multiset<std::string> expected(chosen.begin(), chosen.end());
  // A settings file may still hold the template that did not turn wildcard
  // matching off: the program does so itself then.
  const Text oldTemplate = u"a \"%zipfile%\" @%temp%" + T(testing::kSeparator) + u"PackList.txt";
  for (const std::string& sevenZip : RealPackers()) {
    for (const Text& argumentTemplate : {DefaultArgumentTemplate(), oldTemplate}) {
      SCOPED_TRACE(sevenZip + " " + U(argumentTemplate));
      EXPECT_EQ(StoredNames(Pack(sevenZip, argumentTemplate, folder, chosen)), expected);
    }
  }
}

TEST(LiteralArguments, FollowTheTemplateOnlyWhenNeeded) {
  const Text withSwitch = u"a -spd \"%zipfile%\" @%temp%/PackList.txt";
  const Text without = u"a \"%zipfile%\" @%temp%/PackList.txt";
  const struct {
    Text argumentTemplate;
    bool wildcards;
    std::vector<Text> unlisted;
    std::vector<Text> arguments;
  } cases[] = {
      {withSwitch, false, {}, {}},
      {without, false, {}, {}},  // plain names need nothing more
      {withSwitch, true, {}, {}},
      {without, true, {}, {u"-spd"}},
      {u"a -SPD x.zip @list", true, {}, {}},  // 7-Zip's switches ignore case
      {u"a \"-spd\" x.zip @list", true, {}, {}},
      {without, false, {u" sp", u"-x"}, {u"--", u" sp", u"-x"}},
      {without, true, {u"tr "}, {u"-spd", u"--", u"tr "}},
      {withSwitch, true, {u"tr "}, {u"--", u"tr "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LiteralArguments(c.argumentTemplate, c.wildcards, c.unlisted), c.arguments) << U(c.argumentTemplate);
  }
}

TEST(LiteralArguments, ThoseBeyondTheSystemsRoomAreNamed) {
  const Text a = u"--", b = u" second", c = u" third", huge(64, u'h');
  const std::size_t each = sys::ArgumentSize(b);
  const struct {
    std::vector<Text> arguments;
    std::size_t total;
    std::vector<Text> beyond;
  } cases[] = {
      {{a, b, c}, sys::ArgumentSize(a) + sys::ArgumentSize(b) + sys::ArgumentSize(c), {}},
      {{a, b, c}, sys::ArgumentSize(a) + sys::ArgumentSize(b), {c}},
      {{a, b, c}, sys::ArgumentSize(a), {b, c}},             // once the room is gone nothing later fits
      {{a, huge, b}, 10 * sys::ArgumentSize(huge), {huge}},  // too long on its own
  };
  for (const auto& row : cases) {
    EXPECT_EQ(ArgumentsBeyondRoom(row.arguments, sys::ArgumentRoom{row.total, each}), row.beyond);
  }
}

TEST_F(LiteralNamesTest, AnItemTooLongForTheCommandLineIsNamedAndNothingPacked) {
  // Longer than any one argument may be; its leading blank keeps it off the list.
  const std::string tooLong = " " + std::string(140000, 'n');
  program.frame.StartDirectory = T(U8(root));
  StartWith({"fine.txt", tooLong});
  WritePackingList(program.archive, program.start);
  program.archive.ZipCommand = T(RealPackers().front());
  program.archive.ZipArguments = DefaultArgumentTemplate();
  UseRecordingViewer();
  Act("x.zip");
  // Compared whole, but never printed whole; the message box shows the long
  // name shortened in the middle.
  const Text expected = T("Cannot pass these items to the packer: its command line would be too long\r\n" + tooLong);
  EXPECT_TRUE(program.archive.StatusMessage == expected) << U(program.archive.StatusMessage).substr(0, 120);
  EXPECT_EQ(Messages(), std::vector<Text>{ReadableSentences(expected, toolkit::PrimaryScreenSize().width)});
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_FALSE(fs::exists(out / "x.zip"));
}

}  // namespace
}  // namespace quillbox::archive_test
