// The user's language on Windows: which catalog serves a list of the user's
// languages, and the catalogs built into the program (this test program has
// those of po/LINGUAS and the pseudo-language built in, as quillbox.exe has
// those of po/LINGUAS).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/win32/system/catalog_choice.h"
#include "text/translation.h"

namespace quillbox {
namespace {

TEST(Win32Translations, TheUsersLanguagesFindTheirCatalog) {
  const std::vector<Text> shipped = {u"de", u"es", u"fr",    u"it", u"pt_BR", u"ru",       u"pl",
                                     u"uk", u"tr", u"zh_CN", u"ja", u"ko",    u"en@pseudo"};
  struct Case {
    std::vector<Text> wanted;
    Text catalog;
  };
  const Case cases[] = {
      {{u"de-DE"}, u"de"},
      {{u"de-AT"}, u"de"},
      {{u"de"}, u"de"},
      {{u"de-CH-u-co-phonebk"}, u"de"},
      {{u"pt-BR"}, u"pt_BR"},
      {{u"PT-br"}, u"pt_BR"},
      // The only catalog of the language, in another region.
      {{u"pt-PT"}, u"pt_BR"},
      {{u"pt"}, u"pt_BR"},
      {{u"zh-CN"}, u"zh_CN"},
      {{u"zh-SG"}, u"zh_CN"},
      {{u"zh-Hans"}, u"zh_CN"},
      {{u"zh-Hans-HK"}, u"zh_CN"},
      // Traditional Chinese is not read from Simplified characters.
      {{u"zh-TW"}, u""},
      {{u"zh-HK"}, u""},
      {{u"zh-MO"}, u""},
      {{u"zh-Hant"}, u""},
      {{u"zh-Hant-TW", u"ja-JP"}, u"ja"},
      {{u"es-419"}, u"es"},
      {{u"es-MX"}, u"es"},
      {{u"fr-CA"}, u"fr"},
      {{u"it-IT"}, u"it"},
      {{u"ru-RU"}, u"ru"},
      {{u"pl-PL"}, u"pl"},
      {{u"uk-UA"}, u"uk"},
      {{u"tr-TR"}, u"tr"},
      {{u"ja-JP"}, u"ja"},
      {{u"ko-KR"}, u"ko"},
      // The first of the user's languages that has a catalog.
      {{u"nl-NL", u"fr-FR", u"de-DE"}, u"fr"},
      {{u"nl-NL"}, u""},
      // English before another language: the texts as written.
      {{u"en-US", u"de-DE"}, u""},
      {{u"en-GB", u"de-DE"}, u""},
      {{u"en"}, u""},
      // Catalog names, as the settings give them.
      {{u"pt_BR"}, u"pt_BR"},
      {{u"de_DE.UTF-8"}, u"de"},
      {{u"en@pseudo"}, u"en@pseudo"},
      {{u"de@pseudo"}, u""},
      {{u"sr-Latn-RS"}, u""},
      {{u""}, u""},
      {{}, u""},
  };
  for (const Case& c : cases) {
    std::string wanted;
    for (const Text& name : c.wanted) wanted += Utf8FromText(name) + " ";
    EXPECT_EQ(win32::ChooseCatalog(c.wanted, shipped), c.catalog) << wanted;
  }
}

TEST(Win32Translations, AmongSeveralRegionsTheUsersOwnOrNone) {
  const std::vector<Text> shipped = {u"de", u"de_CH", u"pt_BR", u"pt_PT", u"zh_CN", u"zh_TW"};
  struct Case {
    Text wanted;
    Text catalog;
  };
  const Case cases[] = {
      {u"de-CH", u"de_CH"}, {u"de-AT", u"de"},    {u"de-LI", u"de"},         {u"pt-PT", u"pt_PT"},
      {u"pt-BR", u"pt_BR"}, {u"pt-AO", u""},      {u"zh-HK", u"zh_TW"},      {u"zh-Hant", u"zh_TW"},
      {u"zh-SG", u"zh_CN"}, {u"zh-TW", u"zh_TW"}, {u"zh-Hans-TW", u"zh_CN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::ChooseCatalog({c.wanted}, shipped), c.catalog) << Utf8FromText(c.wanted);
  }
}

TEST(Win32Translations, CatalogNamesComeBackAsTheBuildWritesThem) {
  const std::pair<Text, Text> cases[] = {
      {u"DE", u"de"}, {u"PT_BR", u"pt_BR"}, {u"zh_cn", u"zh_CN"}, {u"EN@PSEUDO", u"en@pseudo"}, {u"ja", u"ja"}};
  for (const auto& [name, canonical] : cases) EXPECT_EQ(win32::CatalogName(name), canonical) << Utf8FromText(name);
}

class Win32BuiltInCatalogs : public ::testing::Test {
 protected:
  void TearDown() override { sys::UseLanguage(Text()); }
};

// Every catalog of the build is in the program under its own name.
TEST_F(Win32BuiltInCatalogs, EachCatalogIsBuiltInAndChosenByName) {
  std::vector<Text> names;
  EnumResourceNamesW(
      nullptr, RT_RCDATA,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
        if (!IS_INTRESOURCE(name)) {
          reinterpret_cast<std::vector<Text>*>(list)->push_back(
              win32::CatalogName(Text(reinterpret_cast<const char16_t*>(name))));
        }
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&names));
  ASSERT_NE(std::find(names.begin(), names.end(), u"en@pseudo"), names.end());
  for (const Text& name : names) {
    SCOPED_TRACE(Utf8FromText(name));
    sys::UseLanguage(name);
    EXPECT_EQ(sys::CurrentLanguage(), name);
    EXPECT_NE(Tr("&Place"), u"&Place");
    // Each gives a form for one and for many that is its own.
    EXPECT_NE(TrPlural("%d items in packing list", "%d items in packing list", 1), u"%d items in packing list");
    EXPECT_NE(TrPlural("%d items in packing list", "%d items in packing list", 5), u"%d items in packing list");
  }
}

TEST_F(Win32BuiltInCatalogs, ThePseudoLanguageLengthensAndAccentsEveryText) {
  sys::UseLanguage(u"en@pseudo");
  ASSERT_EQ(sys::CurrentLanguage(), u"en@pseudo");
  const Text place = Tr("&Place");
  EXPECT_GT(place.size(), Text(u"&Place").size());
  EXPECT_NE(place.find(u'&'), Text::npos) << "the mnemonic is kept";
  EXPECT_NE(place.find_first_not_of(u"&Place~"), Text::npos) << "accented";
  const Text many = TrPlural("%d items in packing list", "%d items in packing list", 7);
  EXPECT_NE(many.find(u"%d"), Text::npos) << "the placeholder is kept";
  EXPECT_GT(many.size(), Text(u"%d items in packing list").size());
}

TEST_F(Win32BuiltInCatalogs, WithoutACatalogTheTextsAreEnglish) {
  for (const Text& language : {Text(u"nl"), Text(u"en"), Text(u"en-US"), Text(u"xx@pseudo")}) {
    SCOPED_TRACE(Utf8FromText(language));
    sys::UseLanguage(language);
    EXPECT_EQ(sys::CurrentLanguage(), u"");
    EXPECT_EQ(Tr("&Place"), u"&Place");
    EXPECT_EQ(TrPlural("%d item in packing list", "%d items in packing list", 1), u"%d item in packing list");
    EXPECT_EQ(TrPlural("%d item in packing list", "%d items in packing list", 2), u"%d items in packing list");
    EXPECT_EQ(TrPlural("%d item in packing list", "%d items in packing list", -1), u"%d item in packing list");
    EXPECT_EQ(TrIn("a menu", "&Place"), u"&Place");
  }
}

}  // namespace
}  // namespace quillbox
