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
#include "program/hidden_run.h"

namespace quillbox::archive_test {
namespace {

using scripted::Scripted;
using scripted::TextOf;

class PackOptionsTest : public ArchiveTest {
 protected:
  void StartUp(const std::vector<std::string>& parameters) {
    StartWith(parameters);
    WritePackingList(program.archive, program.start);
    UpdatePackerDisplay(program.archive, program.window);
    LoadPackOptions(program.archive, program.places, program.settings);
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
std::string Method(const fs::path& archive, const std::string& name, const Text& password = Text()) {
  std::vector<Text> arguments = {u"l", u"-slt", u"-ba", u"-sccUTF-8"};
  if (!password.empty()) arguments.push_back(u"-p" + password);
  arguments.push_back(archive.u16string());
  const std::string listing = SevenZip(arguments).output;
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
    EXPECT_EQ(
        std::vector<std::string>(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(c.leading.size())),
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

// The level is kept in section Pack, written when the user chooses one; what
// is not one of the list's levels reads as Normal, and a file nobody changed
// stays as it was.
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
      {"[Pack]\r\nLevel=2\r\n", 3, -1, "[Pack]\r\nLevel=2\r\n"},
      {"[Pack]\r\nLevel=-1\r\n", 3, 3, "[Pack]\r\nLevel=5\r\n"},
      {"[Pack]\r\nLevel=fast\r\n", 3, 4, "[Pack]\r\nLevel=7\r\n"},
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
    ASSERT_TRUE(SaveSettings(program.settings));
    const std::string text = SettingsText(SettingsFile());
    const std::size_t pack = text.find("[Pack]");
    EXPECT_EQ(pack == std::string::npos ? std::string() : text.substr(pack), c.written);
    EXPECT_NE(text.find("[Viewer]\r\nSelected=0\r\n"), std::string::npos);
  }
}

// A password of more than ASCII, as a user of another language types it;
// 7-Zip takes such a one for a .7z only.
const Text kPassword = u"s\u00E9cret \u20AC9";
const Text kAsciiPassword = u"s3cret pass!";

toolkit::PasswordAnswer Typed(const Text& password, bool zipCrypto = false) {
  return {toolkit::RequesterOutcome::kChosen, password, zipCrypto};
}

class PasswordTest : public PackOptionsTest {
 protected:
  void SetPassword(const Text& password, bool zipCrypto = false) {
    Scripted().passwordAnswers.push_back(Typed(password, zipCrypto));
    DispatchCommand(program, PasswordButton);
  }
};

// With the password 7-Zip encrypts: a .7z with its names hidden, a .zip
// with AES-256 or, asked for, ZipCrypto. Each opens with the password and
// refuses a wrong one.
TEST_F(PasswordTest, PacksThatOpenWithThePasswordAndRefuseAWrongOne) {
  const struct {
    const char* name;
    const Text& password;
    bool zipCrypto;
    std::string method;  // of the file, listed with the password
  } cases[] = {
      {"secret.7z", kPassword, false, "LZMA2:12 7zAES:19"},
      {"secret.zip", kAsciiPassword, false, "AES-256 Deflate"},
      {"weak.zip", kAsciiPassword, true, "ZipCrypto Deflate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    StartUp(OneFile());
    SetPassword(c.password, c.zipCrypto);
    Act(c.name);
    for (const Text& message : Messages()) ADD_FAILURE() << U(message);
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
    EXPECT_TRUE(Opens(out / c.name, c.password));
    EXPECT_FALSE(Opens(out / c.name, c.password.substr(0, 6)));
    EXPECT_EQ(Method(out / c.name, "photo.jpg", c.password), c.method);
  }
  // Without the password a .7z does not even show what it holds.
  const sys::RunResult listing = SevenZip({u"l", u"-ba", (out / "secret.7z").u16string()});
  EXPECT_EQ(listing.output.find("photo"), std::string::npos);
  EXPECT_NE(ArchiveNames(out / "secret.zip"), std::vector<std::string>{});  // a zip's names stay readable

  // A ZIP cannot take the password of more than ASCII: said before 7-Zip runs, and no file is made.
  program = Program();
  program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
  StartUp(OneFile());
  SetPassword(kPassword);
  Act("accents.zip");
  const std::vector<Text> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(U(messages[0]).find(".7z"), std::string::npos) << U(messages[0]);
  EXPECT_FALSE(Exists(out / "accents.zip"));
}

// Adding to an encrypted archive takes its password: the right one adds,
// a wrong or missing one leaves a .7z byte for byte as it was, in plain
// words. (A .zip's entries are copied as they are, so 7-Zip needs no old
// password there.)
TEST_F(PasswordTest, AnEncryptedArchiveIsAddedToOnlyWithItsPassword) {
  const struct {
    const char* name;
    const char16_t* given;  // nullptr: no password set
    bool added;
    const char* says;  // in the message
  } cases[] = {
      {"old.7z", u"right", true, nullptr},
      {"old.7z", u"wrong", false, "is protected by a password, and the one given does not open it"},
      {"old.7z", nullptr, false, "is protected by a password: give its password"},
      {"old.zip", u"right", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.given ? " with " + U(c.given) : std::string(" without a password")));
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    fs::remove(out / c.name);
    WriteFile(root / "first" / "first.txt", "the first");
    std::vector<Text> made = {u"a", u"-pright", (out / c.name).u16string(), (root / "first" / "first.txt").u16string()};
    if (std::string(c.name).ends_with(".7z")) made.insert(made.begin() + 1, u"-mhe=on");
    ASSERT_EQ(SevenZip(made).exitCode, 0);
    const std::string before = ReadFile(out / c.name);
    StartUp(OneFile());
    if (c.given != nullptr) SetPassword(c.given);
    Act(c.name);
    if (c.added) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_TRUE(Opens(out / c.name, u"right"));
      EXPECT_EQ(Method(out / c.name, "photo.jpg", u"right").empty(), false);
      continue;
    }
    const std::vector<Text> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(U(messages[0]).find(c.says), std::string::npos) << U(messages[0]);
    EXPECT_NE(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
    EXPECT_EQ(ReadFile(out / c.name), before);
    EXPECT_FALSE(Exists(out / (std::string(c.name) + ".tmp")));
  }
}

// The requester: what it starts with, what OK and Escape leave, and what
// the window says of the password afterwards.
TEST_F(PasswordTest, TheRequesterSetsChangesOrClearsThePassword) {
  Scripted().window.clientWidth = 380;
  StartUp(OneFile());
  const Text count = TextOf(PackCountLabel);
  ASSERT_FALSE(count.empty());
  const scripted::GadgetRecord* button = scripted::FindGadget(PasswordButton);
  const Text noPasswordTip = button->tooltip;

  SetPassword(u"one", true);
  ASSERT_EQ(Scripted().passwordRequesters.size(), 1u);
  EXPECT_EQ(Scripted().passwordRequesters[0].password, u"");
  EXPECT_FALSE(Scripted().passwordRequesters[0].checked);
  EXPECT_EQ(Scripted().passwordRequesters[0].texts.checkBox, u"Compatible with Windows' built-in &zip (weaker)");
  EXPECT_EQ(program.archive.options.password, u"one");
  EXPECT_TRUE(program.archive.options.zipCrypto);
  HandleEvent(program, toolkit::Event{});  // the loop's update after the command
  EXPECT_EQ(TextOf(PackCountLabel), count + u", encrypted");
  EXPECT_EQ(scripted::FindGadget(PackCountLabel)->def.width, 380 - 85);  // room for the longer text
  EXPECT_NE(button->tooltip, noPasswordTip);
  EXPECT_EQ(scripted::Scripted().focus, NameField);

  // Escape: nothing changes, and the requester started with what was set.
  DispatchCommand(program, PasswordButton);
  EXPECT_EQ(Scripted().passwordRequesters[1].password, u"one");
  EXPECT_TRUE(Scripted().passwordRequesters[1].checked);
  EXPECT_EQ(program.archive.options.password, u"one");
  EXPECT_TRUE(program.archive.options.zipCrypto);

  // A line break cannot reach 7-Zip as part of one line: refused, said so.
  SetPassword(u"two\nlines");
  EXPECT_EQ(program.archive.options.password, u"one");
  EXPECT_EQ(Messages().size(), 1u);

  // Both fields cleared: no password.
  SetPassword(u"");
  EXPECT_TRUE(program.archive.options.password.empty());
  EXPECT_FALSE(program.archive.options.zipCrypto);
  EXPECT_EQ(TextOf(PackCountLabel), count);
  EXPECT_EQ(scripted::FindGadget(PackCountLabel)->def.width, 141);
  EXPECT_EQ(button->tooltip, noPasswordTip);
}

// Where the options cannot reach 7-Zip as the row offers them, the row says
// so: greyed, with the reason as the tooltip, and nothing is added.
TEST_F(PasswordTest, ATemplateOrAnotherPackerTakesTheOptionsOutOfForce) {
  const struct {
    const char* packer;     // the stand-in's name
    const char* arguments;  // the template; nullptr: the default
    bool levelInForce, passwordInForce;
    const char* reason;                // a word of the tooltip of an option out of force
    std::vector<std::string> leading;  // what comes before the template's first argument
  } cases[] = {
      {"7z", nullptr, true, true, "", {"-bsp1", "-mx9", "-p", "-sccUTF-8", "-mem=AES256"}},
      {"7z", "a \"%zipfile%\" @PackList.txt", true, true, "", {"-mx9", "-p", "-sccUTF-8", "-mem=AES256"}},
      {"7z", "a -MX1 \"%zipfile%\" @PackList.txt", false, true, "arguments", {"-p", "-sccUTF-8", "-mem=AES256"}},
      {"7z", "a -mem=ZipCrypto -scsUTF-8 \"%zipfile%\" @x", true, true, "", {"-mx9", "-p", "-sccUTF-8"}},
      {"7z", "a -psecret \"%zipfile%\" @PackList.txt", true, false, "arguments", {"-mx9"}},
      {"7zpack", nullptr, false, false, "7-Zip", {"-bsp1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.packer) + " " + (c.arguments ? c.arguments : "default"));
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    StartUp(OneFile());
    program.archive.options.level = 9;
    program.archive.options.password = u"pw";
    program.archive.ZipCommand = testing::MakeStandIn(bin, c.packer, {.record = root / "packer-record"}).u16string();
    program.archive.ZipArguments = c.arguments ? T(c.arguments) : DefaultArgumentTemplate();
    UpdatePackOptionsRow(program.archive, program.window);
    const scripted::GadgetRecord* list = scripted::FindGadget(LevelList);
    const scripted::GadgetRecord* button = scripted::FindGadget(PasswordButton);
    EXPECT_EQ(list->enabled, c.levelInForce);
    EXPECT_EQ(button->enabled, c.passwordInForce);
    if (!c.levelInForce) {
      EXPECT_NE(U(list->tooltip).find(c.reason), std::string::npos) << U(list->tooltip);
    }
    if (!c.passwordInForce) {
      EXPECT_NE(U(button->tooltip).find(c.reason), std::string::npos) << U(button->tooltip);
    }
    fs::remove(root / "packer-record");
    Act("x.zip");
    const std::vector<std::string> arguments = PackerArguments();
    ASSERT_GT(arguments.size(), c.leading.size());
    EXPECT_EQ(
        std::vector<std::string>(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(c.leading.size())),
        c.leading);
    EXPECT_EQ(arguments[c.leading.size()], "a");
    for (const std::string& argument : arguments) EXPECT_EQ(argument.find("pw"), std::string::npos) << argument;
  }
  // Started without files, an empty archive is made as it is: the row rests.
  program = Program();
  StartUp({});
  EXPECT_FALSE(scripted::FindGadget(LevelList)->enabled);
  EXPECT_FALSE(scripted::FindGadget(PasswordButton)->enabled);
}

}  // namespace
}  // namespace quillbox::archive_test
