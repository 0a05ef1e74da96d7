// The program in every shipped language and in the tests' pseudo-language
// (every text longer and accented): the window's texts come from the
// catalog, each gadget keeps a mnemonic of its own, and what the program
// stores does not depend on the language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/system.h"
#include "program/program_fixture.h"
#include "program/stand_in.h"
#include "program/window_fixture.h"
#include "scripted/scripted_toolkit.h"
#include "text/translation.h"
#include "window/main_window.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::MakeStandIn;
using testing::PathFromUtf8;
using testing::RecordedArguments;
using testing::Utf8FromPath;
using testing::WindowTest;

// The shipped languages (po/LINGUAS), then the pseudo-language.
std::vector<std::string> Languages() {
  // A list that cannot be opened gives no names, so the result then holds only the pseudo-language
  // added at the end.
  std::vector<std::string> languages;
  std::ifstream linguas(std::string(QUILLBOX_SOURCE_DIR) + "/po/LINGUAS");
  std::string line;
  while (std::getline(linguas, line)) {
    // Drops a "#" remark. Without a "#", find gives npos and substr keeps the whole line. A line
    // may hold several names or none.
    line = line.substr(0, line.find('#'));
    std::istringstream names(line);
    std::string name;
    while (names >> name) languages.push_back(name);
  }
  languages.push_back("en@pseudo");
  return languages;
}

// The letter after a single "&", lower-cased; 0 when there is none.
char16_t Mnemonic(const Text& text) {
  // Stopping one short of the end means a trailing "&" counts as no mnemonic, and an empty text is
  // never indexed.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    // "&&" is a literal ampersand, so both characters are passed over: "Arc&&View" gives 0, while
    // "A&&&B" gives "b".
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    // Lower-casing makes "&Place" and "&print" meet on the same "p" when letters are compared.
    return static_cast<char16_t>(sys::LowerCase(text.substr(i + 1, 1))[0]);
  }
  return 0;
}

// The chosen language is set through a free function and so outlives a test's program. TearDown
// resets it even when an ASSERT left the test before its own reset.
class TranslatedRunTest : public WindowTest {
 protected:
  void TearDown() override {
    sys::UseLanguage(Text());
    WindowTest::TearDown();
  }
};

TEST_F(TranslatedRunTest, EveryCatalogIsFoundAndTranslatesTheWindow) {
  for (const std::string& language : Languages()) {
    SCOPED_TRACE(language);
    Restart();
    // Written between Restart and Start, because the language has to be in the settings file by
    // the time the program starts.
    WriteSettings(SettingsBesideProgram(), "[Main]\r\nLanguage=" + language + "\r\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(sys::CurrentLanguage(), TextFromUtf8(language));
    EXPECT_NE(scripted::FindGadget(PlaceButton)->def.text, u"&Place");
    EXPECT_NE(scripted::FindGadget(OpenWithCaption)->def.text, u"Open with:");
    // Each labelled gadget of the window keeps a letter of its own.
    std::map<char16_t, int> owners;
    // The map of owners is new for each language, so a letter may belong to different gadgets in
    // different languages.
    for (const GadgetRow& row : MainWindowGadgets()) {
      const Text shown = scripted::FindGadget(row.number)->def.text;
      const char16_t letter = Mnemonic(shown);
      const bool marked = row.text != nullptr && Mnemonic(TextFromUtf8(row.text)) != 0;
      // A gadget must show a mnemonic exactly when its untranslated row text has one.
      // ExplorerOption must show one whatever its row says.
      EXPECT_EQ(letter != 0, marked || row.number == ExplorerOption) << Utf8FromText(shown);
      if (letter == 0) continue;
      // emplace leaves an existing entry alone, so on a clash the map still names the first gadget
      // with that letter, which the message then prints.
      EXPECT_TRUE(owners.emplace(letter, row.number).second)
          << Utf8FromText(shown) << " takes the letter of gadget " << owners[letter];
    }
    sys::UseLanguage(Text());
  }
}

// Repeats one scripted run per language with the same settings, item and clicks, then compares the
// whole saved settings files after taking out the language line.
TEST_F(TranslatedRunTest, WhatARunStoresIsTheSameInEveryLanguage) {
  const std::string place = Folder("out");
  WriteFile(Path("items/a.txt"), "a");
  Packer().UseRealSevenZip();
  const auto record = PathFromUtf8(Path("viewer-record"));
  const std::string viewer = Utf8FromPath(MakeStandIn(bin, "viewer", {.record = record}));
  std::string english;
  std::vector<std::string> languages = Languages();
  // The added entry has to come first, because the first pass supplies the text that the later
  // ones are compared with.
  languages.insert(languages.begin(), "");
  for (const std::string& language : languages) {
    SCOPED_TRACE(language.empty() ? "English" : language);
    Restart();
    SetParameters({TextFromUtf8(Path("items/a.txt"))});
    const std::string languageLine = language.empty() ? "" : "Language=" + language + "\r\n";
    WriteSettings(SettingsBesideProgram(), "[Main]\r\nWidth=420\r\n" + languageLine + "[MRU]\r\nmru1=" + place +
                                               "\r\n[Viewer]\r\nSelected=2\r\nZipViewer=" + viewer +
                                               "\r\n[Other]\r\nAnything=as it was\r\n");
    // Both steps are queued before Run, which gives control back only once the program has ended.
    // They go in this order because Return in the second starts the packing that ends the run.
    scripted::Then([] {
      scripted::UserResizes(460, 125);
      scripted::UserClicks(RememberPositionCheck);
      scripted::UserSelects(LevelList, 4);
      scripted::UserClicks(ItemsFolderCheck);
    });
    const std::string name = "packed" + (language.empty() ? "" : "-" + language) + ".zip";
    const std::string archive = place + name;
    scripted::Then([name] {
      scripted::UserTypes(NameField, TextFromUtf8(name));
      scripted::UserPresses(toolkit::Key::kReturn);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(std::filesystem::exists(testing::FileSystemPath(archive)));
    EXPECT_EQ(RecordedArguments(record), std::vector<std::string>{archive});
    // Without this, a later pass whose viewer never ran could still find the arguments of the pass
    // before.
    std::filesystem::remove(record);
    std::string saved = ReadFile(SettingsBesideProgram());
    if (!languageLine.empty()) {
      // The language line is the one difference allowed between the files. The ASSERT must come
      // before erase, which throws when given npos as its position.
      const std::size_t at = saved.find(languageLine);
      ASSERT_NE(at, std::string::npos) << "the language line is kept";
      saved.erase(at, languageLine.size());
    }
    // Filled by the first pass, which therefore compares the text with itself; the later passes do
    // the real comparing.
    if (english.empty()) english = saved;
    EXPECT_EQ(saved, english);
  }
}

}  // namespace
}  // namespace quillbox
