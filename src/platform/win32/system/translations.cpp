// The user's language on Windows. The compiled catalogs of po/ are built
// into the program as RCDATA resources, one per language, named by the
// catalog ("de", "pt_BR"), and read by the program's own catalog reader:
// one catalog format on both systems, the plural rules and contexts of the
// catalogs themselves, and nothing to install beside the program. A catalog
// in <program folder>\locale\<name>\LC_MESSAGES\quillbox.mo, where the build
// puts them (with the tests' pseudo-language), serves a language the program
// has none of built in.
#include "platform/win32/wide.h"

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/win32/system/catalog_choice.h"
#include "text/message_catalog.h"
#include "text/paths.h"

namespace quillbox::win32 {
namespace {

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

Text Lower(TextView text) {
  Text lower(text);
  for (char16_t& c : lower) c = AsciiLower(c);
  return lower;
}

// A language name taken apart: "zh-Hant-TW" is zh, Hant, TW; "sr_RS@latin"
// is sr, RS and the modifier latin; "de_DE.UTF-8" is de, DE.
struct LanguageName {
  Text language;  // lower case
  Text script;    // "Hant", as written
  Text region;    // upper case
  Text modifier;  // lower case
};

LanguageName ParseLanguageName(TextView name) {
  LanguageName parsed;
  if (const std::size_t at = name.find(u'@'); at != TextView::npos) {
    parsed.modifier = Lower(name.substr(at + 1));
    name = name.substr(0, at);
  }
  name = name.substr(0, name.find(u'.'));
  std::size_t part = 0;
  while (!name.empty()) {
    const std::size_t end = name.find_first_of(u"-_");
    const TextView piece = name.substr(0, end);
    name = end == TextView::npos ? TextView() : name.substr(end + 1);
    if (part++ == 0) {
      parsed.language = Lower(piece);
      continue;
    }
    // A singleton starts an extension ("-u-...", "-x-..."), which says nothing of the catalog.
    if (piece.size() == 1) break;
    const bool letters = std::all_of(piece.begin(), piece.end(), IsAsciiLetter);
    if (piece.size() == 4 && letters && parsed.script.empty() && parsed.region.empty()) {
      parsed.script = Text(1, AsciiUpper(piece[0])) + Lower(piece.substr(1));
    } else if (parsed.region.empty() && ((piece.size() == 2 && letters) ||
                                         (piece.size() == 3 && std::all_of(piece.begin(), piece.end(), IsDigit)))) {
      for (const char16_t c : piece) parsed.region.push_back(AsciiUpper(c));
    }
  }
  return parsed;
}

// The script a name is written in where its language has two: Chinese in
// Taiwan, Hong Kong and Macao is Traditional, elsewhere Simplified.
Text ScriptOf(const LanguageName& name) {
  if (!name.script.empty() || name.language != u"zh") return name.script;
  return name.region == u"TW" || name.region == u"HK" || name.region == u"MO" ? u"Hant" : u"Hans";
}

Text NameOf(const LanguageName& name) {
  Text written = name.language;
  if (!name.region.empty()) written += u"_" + name.region;
  if (!name.modifier.empty()) written += u"@" + name.modifier;
  return written;
}

bool SameLanguage(const LanguageName& a, const LanguageName& b) {
  return a.language == b.language && a.modifier == b.modifier && ScriptOf(a) == ScriptOf(b);
}

}  // namespace

Text CatalogName(TextView name) { return NameOf(ParseLanguageName(name)); }

Text ChooseCatalog(const std::vector<Text>& wanted, const std::vector<Text>& shipped) {
  std::vector<LanguageName> catalogs;
  for (const Text& name : shipped) catalogs.push_back(ParseLanguageName(name));
  for (const Text& name : wanted) {
    const LanguageName want = ParseLanguageName(name);
    if (want.language.empty()) continue;
    const LanguageName* sameLanguage = nullptr;  // the catalog of the language without a region
    const LanguageName* otherRegion = nullptr;   // the only one in another region
    int otherRegions = 0;
    for (const LanguageName& catalog : catalogs) {
      if (!SameLanguage(catalog, want)) continue;
      if (!want.region.empty() && catalog.region == want.region) {
        return NameOf(catalog);
      }
      if (catalog.region.empty()) {
        sameLanguage = &catalog;
      } else {
        otherRegion = &catalog;
        ++otherRegions;
      }
    }
    if (sameLanguage != nullptr) return NameOf(*sameLanguage);
    // English is the program's own language: another region's catalog of
    // it would be no nearer to the user than the texts as written.
    if (want.language == u"en" && want.modifier.empty()) return Text();
    if (otherRegions == 1) return NameOf(*otherRegion);
  }
  return Text();
}

}  // namespace quillbox::win32

namespace quillbox::sys {
namespace {

using win32::TextFromWide;
using win32::Wide;

// The chosen catalog lives here, for the program's whole run.
struct LanguageState {
  bool chosen = false;
  Text current;
  std::optional<MessageCatalog> catalog;
};

LanguageState& State() {
  static LanguageState state;
  return state;
}

BOOL CALLBACK AddResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  if (!IS_INTRESOURCE(name))
    reinterpret_cast<std::vector<Text>*>(names)->push_back(win32::CatalogName(TextFromWide(name)));
  return TRUE;
}

std::vector<Text> BuiltInCatalogs() {
  std::vector<Text> names;
  EnumResourceNamesW(nullptr, RT_RCDATA, AddResourceName, reinterpret_cast<LONG_PTR>(&names));
  return names;
}

Text CatalogFolder() { return FolderOfPath(ProgramFileName(), SystemPathRules()) + u"locale\\"; }
Text CatalogFileOf(const Text& name) { return CatalogFolder() + name + u"\\LC_MESSAGES\\quillbox.mo"; }

std::vector<Text> CatalogsBesideProgram() {
  std::vector<Text> names;
  for (const FolderEntry& entry : ListFolder(CatalogFolder(), u"*")) {
    if (entry.folder && entry.name != u"." && entry.name != u".." && FileSize(CatalogFileOf(entry.name)) > 0) {
      names.push_back(win32::CatalogName(entry.name));
    }
  }
  return names;
}

std::string BuiltInCatalogBytes(const Text& name) {
  HRSRC found = FindResourceW(nullptr, Wide(name), RT_RCDATA);
  HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::string();
  return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

// The user's UI languages, most wanted first: Windows' list of preferred
// ones, then the default UI language in case the list is not to be had.
std::vector<Text> UserLanguages() {
  std::vector<Text> languages;
  ULONG count = 0;
  ULONG size = 0;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    std::wstring list(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &size)) {
      for (const wchar_t* name = list.c_str(); *name != L'\0'; name += std::wcslen(name) + 1) {
        languages.push_back(TextFromWide(name));
      }
    }
  }
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0) {
    languages.push_back(TextFromWide(name));
  }
  return languages;
}

// The languages a settings value names: one, or several by preference ("de:fr").
std::vector<Text> NamedLanguages(const Text& value) {
  std::vector<Text> languages;
  std::size_t start = 0;
  while (start <= value.size()) {
    const std::size_t end = std::min(value.find(u':', start), value.size());
    if (end > start) languages.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return languages;
}

void Choose(LanguageState& state, const Text& language) {
  state.chosen = true;
  state.current.clear();
  state.catalog.reset();
  const std::vector<Text> builtIn = BuiltInCatalogs();
  std::vector<Text> shipped = builtIn;
  for (const Text& name : CatalogsBesideProgram()) {
    if (std::find(shipped.begin(), shipped.end(), name) == shipped.end()) shipped.push_back(name);
  }
  const Text name = win32::ChooseCatalog(language.empty() ? UserLanguages() : NamedLanguages(language), shipped);
  if (name.empty()) return;
  std::optional<MessageCatalog> catalog;
  if (std::find(builtIn.begin(), builtIn.end(), name) != builtIn.end()) {
    catalog = ReadMessageCatalog(BuiltInCatalogBytes(name));
  } else {
    const FileRead file = ReadWholeFile(CatalogFileOf(name));
    if (file.status == ReadStatus::kOk) catalog = ReadMessageCatalog(file.bytes);
  }
  // A damaged catalog leaves the texts in English.
  if (!catalog) return;
  state.current = name;
  state.catalog = std::move(catalog);
}

LanguageState& ChosenState() {
  LanguageState& state = State();
  if (!state.chosen) Choose(state, Text());
  return state;
}

}  // namespace

void UseLanguage(const Text& language) { Choose(State(), language); }

Text CurrentLanguage() { return ChosenState().current; }

Text LookUpTranslation(const char* context, const char* english, const char* englishPlural, std::int64_t count) {
  const LanguageState& state = ChosenState();
  const std::uint64_t n = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  if (state.catalog) {
    const std::string_view inContext = context != nullptr ? context : "";
    const std::string_view found = englishPlural != nullptr
                                       ? FindPluralTranslation(*state.catalog, inContext, english, n)
                                       : FindTranslation(*state.catalog, inContext, english);
    if (!found.empty()) return TextFromUtf8(found);
  }
  return TextFromUtf8(englishPlural != nullptr && n != 1 ? englishPlural : english);
}

}  // namespace quillbox::sys
