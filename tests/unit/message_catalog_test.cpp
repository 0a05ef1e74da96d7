// The reader of compiled catalogs, on catalogs msgfmt makes here from small
// .po texts, and its plural rules against the C library's own gettext: for
// the same catalog, the reader and ngettext must pick the same form for
// every count.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "program/test_environment.h"
#include "text/message_catalog.h"

namespace quillbox {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 32-bit number at `at` of a little-endian catalog.
std::uint32_t LittleEndianWord(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string PoHeader(const std::string& pluralForms, const std::string& charset = "UTF-8") {
  std::string header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" + charset + "\\n\"\n";
  if (!pluralForms.empty()) header += "\"Plural-Forms: " + pluralForms + "\\n\"\n";
  return header + "\n";
}

// A scratch folder with catalogs compiled by msgfmt in it.
class Catalogs {
 public:
  Catalogs() : root_(testing::MakeScratchRoot("quillbox-catalogs-")) {}
  ~Catalogs() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  Catalogs(const Catalogs&) = delete;
  Catalogs& operator=(const Catalogs&) = delete;

  // Compiles `po` into <root>/<language>/LC_MESSAGES/<domain>.mo, where the C
  // library looks for it, and returns the file's bytes (empty on failure).
  std::string Compile(const std::string& domain, const std::string& po, const std::string& options = "",
                      const std::string& language = "xx") {
    const fs::path folder = root_ / language / "LC_MESSAGES";
    fs::create_directories(folder);
    const fs::path source = root_ / (domain + ".po");
    const fs::path target = folder / (domain + ".mo");
    std::ofstream(source, std::ios::binary) << po;
    const std::string command = "msgfmt " + options + " -o '" + target.string() + "' '" + source.string() + "'";
    if (std::system(command.c_str()) != 0) {
      ADD_FAILURE() << "msgfmt failed: " << command;
      return std::string();
    }
    return ReadBytes(target);
  }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

// The C library's gettext over the catalogs of one scratch folder, in the
// language "xx", and the process's locale and LANGUAGE as they were after it.
class LibcGettext {
 public:
  explicit LibcGettext(const fs::path& root, const std::string& language = "xx") : root_(root) {
    const char* locale = std::setlocale(LC_ALL, nullptr);
    saved_ = locale != nullptr ? locale : "C";
    // Not "C": there gettext translates nothing, whatever LANGUAGE says.
    EXPECT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    UseLanguage(language);
  }
  void UseLanguage(const std::string& language) {
    environment_.Set("LANGUAGE", language);
    // Tells the C library that the language may have changed.
    textdomain(textdomain(nullptr));
  }
  ~LibcGettext() { std::setlocale(LC_ALL, saved_.c_str()); }
  LibcGettext(const LibcGettext&) = delete;
  LibcGettext& operator=(const LibcGettext&) = delete;

  std::string Plural(const std::string& domain, const char* singular, const char* plural, std::uint64_t count) {
    Bind(domain);
    return dngettext(domain.c_str(), singular, plural, static_cast<unsigned long>(count));
  }
  std::string Single(const std::string& domain, const char* msgid) {
    Bind(domain);
    return dgettext(domain.c_str(), msgid);
  }

 private:
  void Bind(const std::string& domain) {
    bindtextdomain(domain.c_str(), root_.c_str());
    bind_textdomain_codeset(domain.c_str(), "UTF-8");
  }
  fs::path root_;
  std::string saved_;
  testing::EnvironmentGuard environment_;
};

std::vector<std::uint64_t> CountsToCompare() {
  std::vector<std::uint64_t> counts;
  for (std::uint64_t n = 0; n <= 1000; ++n) counts.push_back(n);
  for (const std::uint64_t n :
       std::initializer_list<std::uint64_t>{1000000, 2000000, 1000001, 4294967297, UINT64_MAX - 1, UINT64_MAX}) {
    counts.push_back(n);
  }
  return counts;
}

struct PluralCase {
  const char* language;
  const char* pluralForms;  // the header's line; empty: the header has none
  int forms;                // how many the test's entry has
};

// The rules the shipped languages' teams use (and the newer three-form
// rules of CLDR some of them have moved to), then rules that exercise each
// operator, C's precedence, unsigned wrapping, and headers gettext ignores.
const PluralCase kPluralCases[] = {
    {"de", "nplurals=2; plural=(n != 1);", 2},
    {"es", "nplurals=2; plural=(n != 1);", 2},
    {"es, CLDR", "nplurals=3; plural=(n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2);", 3},
    {"fr", "nplurals=2; plural=(n > 1);", 2},
    {"fr, CLDR", "nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", 3},
    {"it", "nplurals=2; plural=(n != 1);", 2},
    {"it, CLDR", "nplurals=3; plural=n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", 3},
    {"pt_BR", "nplurals=2; plural=(n > 1);", 2},
    {"pt_BR, CLDR", "nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", 3},
    {"ru", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3},
    {"pl", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3},
    {"uk", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3},
    {"tr", "nplurals=2; plural=(n != 1);", 2},
    {"tr, one form", "nplurals=1; plural=0;", 1},
    {"zh_CN", "nplurals=1; plural=0;", 1},
    {"ja", "nplurals=1; plural=0;", 1},
    {"ko", "nplurals=1; plural=0;", 1},
    {"ar", "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;", 6},
    {"sl", "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);", 4},
    {"ga", "nplurals=5; plural=n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4;", 5},
    {"lv", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);", 3},
    {"cs", "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;", 3},
    {"precedence of * / % + - !", "nplurals=40; plural=1 + 2 * 3 - 10 / 4 % 3 + !n * 5 + n % 3 * 4;", 40},
    {"! binds before ==", "nplurals=3; plural=!n == 0;", 3},
    {"comparisons, left to right", "nplurals=4; plural=(n < 10) + (n <= 100 == 1) + (n >= 500 != 0) + (3 > 2 > 0);", 4},
    {"&& before ||", "nplurals=2; plural=n % 10 == 1 || n > 5 && n < 9;", 2},
    {"nested choices", "nplurals=20; plural=n % 3 ? n % 5 ? 1 : 2 : n % 7 ? 3 : 4 + n % 2;", 20},
    {"a choice inside a choice's first branch", "nplurals=9; plural=n > 3 ? n > 7 ? 8 : 7 : 6;", 9},
    {"subtraction wraps", "nplurals=7; plural=(n - 5) % 7;", 7},
    {"subtraction to the left", "nplurals=10; plural=(20 - 5 - n % 10) % 10;", 10},
    {"large numbers", "nplurals=3; plural=n >= 18446744073709551615 ? 2 : n * 4294967296 == 0 ? 1 : 0;", 3},
    {"tabs, and no blank after the semicolon", "nplurals=2;plural=\tn\t!=\t1\t;", 2},
    {"an index beyond the forms", "nplurals=3; plural=n % 7;", 3},
    {"no count of forms", "plural=n % 3;", 3},
    {"no header line", "", 3},
    {"malformed: a dangling operator", "nplurals=3; plural=n%;", 3},
    {"malformed: a single =", "nplurals=3; plural=n=1;", 3},
    {"malformed: a single &", "nplurals=3; plural=n & 1;", 3},
    {"malformed: unbalanced", "nplurals=3; plural=(n%3;", 3},
    {"malformed: a stray colon", "nplurals=3; plural=n ? 1 : 2 : 0;", 3},
    {"malformed: a choice without its colon", "nplurals=3; plural=n ? 1;", 3},
    {"malformed: a count of forms that is no number", "nplurals=x; plural=n % 3;", 3},
    {"malformed: a minus sign before a number", "nplurals=3; plural=-1 + n;", 3},
};

TEST(PluralRules, PickTheFormTheLibcPicksForEveryCount) {
  Catalogs catalogs;
  ASSERT_FALSE(catalogs.Root().empty());
  LibcGettext libc(catalogs.Root());
  int number = 0;
  for (const PluralCase& c : kPluralCases) {
    SCOPED_TRACE(c.language);
    const std::string domain = "rule" + std::to_string(number++);
    std::string po = PoHeader(c.pluralForms) + "msgid \"one\"\nmsgid_plural \"many\"\n";
    for (int form = 0; form < c.forms; ++form) {
      po += "msgstr[" + std::to_string(form) + "] \"form " + std::to_string(form) + "\"\n";
    }
    const std::optional<MessageCatalog> catalog = ReadMessageCatalog(catalogs.Compile(domain, po));
    ASSERT_TRUE(catalog.has_value());
    std::string mismatches;
    int mismatched = 0;
    for (const std::uint64_t n : CountsToCompare()) {
      const std::string ours(FindPluralTranslation(*catalog, "", "one", n));
      const std::string theirs = libc.Plural(domain, "one", "many", n);
      if (ours != theirs && ++mismatched <= 5) mismatches += " n=" + std::to_string(n) + ": " + ours + " / " + theirs;
    }
    EXPECT_EQ(mismatched, 0) << "the reader / the libc:" << mismatches;
  }
}

// What gettext leaves to chance is decided so: a division by zero counts as
// English (n != 1), where the C library would stop the program.
TEST(PluralRules, EvaluateAsC) {
  struct Case {
    const char* expression;
    std::uint64_t n;
    std::uint64_t index;
  };
  const Case cases[] = {
      {"n != 1", 0, 1},
      {"n != 1", 1, 0},
      {"4 / (n - 3)", 4, 4},
      {"4 / (n - 3)", 3, 1},  // divided by zero: n != 1
      {"4 / (n - 1)", 1, 0},  // divided by zero: n != 1
      {"n % 0", 7, 1},
      {"n % 0", 1, 0},
      {"n == 0 ? 0 : 5 / n", 0, 0},  // only the branch taken is evaluated
      {"n != 0 && 5 / n", 0, 0},
      {"n != 0 || 5 / n", 0, 1},  // divided by zero: n != 1, which is 1 for 0
      {"n != 0 || 5 / n", 3, 1},
      {"(((((n)))))", 3, 3},
      {"!!n", 9, 1},
      {"n - 1", 0, 0},  // UINT64_MAX, beyond the forms: the first
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<PluralNode>> nodes = ParsePluralExpression(c.expression);
    ASSERT_TRUE(nodes.has_value()) << c.expression;
    EXPECT_EQ(PluralFormIndex(PluralRule{10, *nodes}, c.n), c.index) << c.expression << " for " << c.n;
  }
}

TEST(PluralRules, RefuseWhatIsNoExpression) {
  struct Case {
    std::string expression;
    bool parses;
  };
  const Case cases[] = {
      {"n", true},
      {"n;", true},
      {"n\n(", true},  // a line end ends it
      {" \t n \t", true},
      {std::string(60, '(') + "n" + std::string(60, ')'), true},
      {std::string(30, '!') + "n", true},
      {"", false},
      {";", false},
      {"n n", false},
      {"nn", false},
      {"2n", false},
      {"N", false},
      {"n ! 1", false},
      {"n <> 1", false},
      {"n === 1", false},
      {"n || ", false},
      {"()", false},
      {"n)", false},
      {"(n", false},
      {"n ? 1 : ", false},
      {"? 1 : 2", false},
      {"-n", false},
      {"+n", false},
      {"n\x01", false},
      // Deeper than any rule goes: refused rather than followed down the stack.
      {std::string(100000, '(') + "n" + std::string(100000, ')'), false},
      {std::string(100000, '!') + "n", false},
      {"n" + std::string(2000, ' ') + "+ 1", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParsePluralExpression(c.expression).has_value(), c.parses) << c.expression.substr(0, 40);
  }
  // Long but shallow: a chain of additions has a bound on its nodes.
  std::string chain = "n";
  for (int i = 0; i < 100; ++i) chain += " + n";
  EXPECT_TRUE(ParsePluralExpression(chain).has_value());
  for (int i = 0; i < 1000; ++i) chain += " + n";
  EXPECT_FALSE(ParsePluralExpression(chain).has_value());
}

// A catalog with contexts, plurals, an entry without its translation and an
// entry with fewer forms than its language has.
const char* const kPolishEntries = R"(
msgid "Place"
msgstr "Miejsce"

msgctxt "menu"
msgid "Place"
msgstr "Umieść"

msgid "Places"
msgstr "Miejsca"

msgid "%d item in packing list"
msgid_plural "%d items in packing list"
msgstr[0] "%d element na liście"
msgstr[1] "%d elementy na liście"
msgstr[2] "%d elementów na liście"

msgid "Not translated yet"
msgstr ""

msgid "Two forms only"
msgid_plural "Two forms only, plural"
msgstr[0] "Dwie formy"
msgstr[1] "Dwie formy, mnoga"

msgctxt "menu"
msgid "Open"
msgstr "Otwórz"
)";
const char* const kPolishRule =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

struct Lookup {
  const char* context;
  const char* msgid;
  std::int64_t count;  // -1: a lookup without a number
  const char* expected;
};
const Lookup kLookups[] = {
    {"", "Place", -1, "Miejsce"},
    {"menu", "Place", -1, "Umieść"},
    {"", "Places", -1, "Miejsca"},
    {"", "Plac", -1, ""},
    {"", "Placess", -1, ""},
    {"", "Open", -1, ""},  // only within its context
    {"menu", "Open", -1, "Otwórz"},
    {"men", "Open", -1, ""},
    {"menu2", "Open", -1, ""},
    {"menu", "Ope", -1, ""},
    {"", "menu\x04Open", -1, "Otwórz"},  // how the file keeps it
    {"", "Not translated yet", -1, ""},
    {"", "%d item in packing list", -1, "%d element na liście"},
    {"", "%d item in packing list", 1, "%d element na liście"},
    {"", "%d item in packing list", 2, "%d elementy na liście"},
    {"", "%d item in packing list", 5, "%d elementów na liście"},
    {"", "%d item in packing list", 22, "%d elementy na liście"},
    {"", "%d item in packing list", 112, "%d elementów na liście"},
    {"", "%d item in packing list", 0, "%d elementów na liście"},
    {"", "%d items in packing list", 2, ""},  // the plural text is no key
    {"", "Two forms only", 2, "Dwie formy, mnoga"},
    {"", "Two forms only", 5, "Dwie formy"},  // the third form is missing: the first
    {"", "Place", 5, "Miejsce"},              // an entry without plural forms has only the first
    {"", "Place", 1, "Miejsce"},
};

void ExpectLookups(const MessageCatalog& catalog) {
  for (const Lookup& l : kLookups) {
    const std::string found(
        l.count < 0 ? FindTranslation(catalog, l.context, l.msgid)
                    : FindPluralTranslation(catalog, l.context, l.msgid, static_cast<std::uint64_t>(l.count)));
    EXPECT_EQ(found, l.expected) << l.context << " / " << l.msgid << " / " << l.count;
  }
}

TEST(MessageCatalog, FindsEntriesByContextAndCountInBothByteOrders) {
  Catalogs catalogs;
  const std::string po = PoHeader(kPolishRule) + kPolishEntries;
  const std::string little = catalogs.Compile("little", po, "--endianness=little");
  const std::string big = catalogs.Compile("big", po, "--endianness=big");
  ASSERT_NE(little, big);
  for (const std::string* bytes : {&little, &big}) {
    SCOPED_TRACE(bytes == &little ? "little-endian" : "big-endian");
    const std::optional<MessageCatalog> catalog = ReadMessageCatalog(*bytes);
    ASSERT_TRUE(catalog.has_value());
    EXPECT_EQ(catalog->plural.forms, 3u);
    ExpectLookups(*catalog);
  }
}

TEST(MessageCatalog, FindsWhatTheLibcFinds) {
  Catalogs catalogs;
  const std::optional<MessageCatalog> catalog =
      ReadMessageCatalog(catalogs.Compile("lookups", PoHeader(kPolishRule) + kPolishEntries));
  ASSERT_TRUE(catalog.has_value());
  LibcGettext libc(catalogs.Root());
  for (const Lookup& l : kLookups) {
    // The libc gives the English text where the catalog has none.
    const std::string key = *l.context != '\0' ? std::string(l.context) + "\x04" + l.msgid : l.msgid;
    const std::string theirs = l.count < 0
                                   ? libc.Single("lookups", key.c_str())
                                   : libc.Plural("lookups", key.c_str(), "plural", static_cast<std::uint64_t>(l.count));
    const bool untranslated = theirs == key || theirs == "plural";
    EXPECT_EQ(untranslated ? std::string() : theirs, l.expected) << l.context << " / " << l.msgid << " / " << l.count;
  }
}

// A catalog msgfmt did not sort (another tool's, or patched) is found all the same.
TEST(MessageCatalog, FindsEntriesOfAnUnsortedCatalog) {
  Catalogs catalogs;
  std::string bytes = catalogs.Compile("unsorted", PoHeader(kPolishRule) + kPolishEntries, "--endianness=little");
  ASSERT_GT(bytes.size(), 28u);
  const auto word = [&](std::size_t at) { return LittleEndianWord(bytes, at); };
  const std::uint32_t count = word(8);
  ASSERT_GE(count, 4u);
  // Reversed, in both tables alike, so each original keeps its translation.
  for (const std::uint32_t table : {word(12), word(16)}) {
    for (std::uint32_t i = 0; i < count / 2; ++i) {
      std::swap_ranges(bytes.begin() + table + i * 8, bytes.begin() + table + i * 8 + 8,
                       bytes.begin() + table + (count - 1 - i) * 8);
    }
  }
  const std::optional<MessageCatalog> catalog = ReadMessageCatalog(bytes);
  ASSERT_TRUE(catalog.has_value());
  EXPECT_EQ(catalog->plural.forms, 3u);
  ExpectLookups(*catalog);
}

TEST(MessageCatalog, RefusesDamagedAndShortFiles) {
  Catalogs catalogs;
  const std::string good = catalogs.Compile("good", PoHeader(kPolishRule) + kPolishEntries, "--endianness=little");
  ASSERT_TRUE(ReadMessageCatalog(good).has_value());
  // Cut anywhere: the last string's end is the file's last byte.
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(ReadMessageCatalog(std::string_view(good).substr(0, size)).has_value()) << "cut to " << size;
  }
  const auto word = [&](std::size_t at) { return LittleEndianWord(good, at); };
  const std::uint32_t originals = word(12);
  const std::uint32_t translations = word(16);
  const std::uint32_t lastTranslation = translations + (word(8) - 1) * 8;
  const auto size = static_cast<std::uint32_t>(good.size());
  struct Damage {
    const char* what;
    std::uint32_t at;
    std::uint32_t value;
  };
  const Damage damages[] = {
      {"not a catalog", 0, 0x12345678},
      {"a later revision", 4, 0x00020000},
      {"more entries than the file holds", 8, 0x10000000},
      {"all the entries there can be", 8, 0xffffffff},
      {"the originals' table beyond the end", 12, size - 8},
      {"the translations' table beyond the end", 16, 0xfffffff8},
      {"an original longer than the file", originals, size},
      {"an original beyond the end", originals + 4, size},
      {"an original whose end wraps around", originals + 4, 0xffffffff},
      {"a translation whose end wraps around", lastTranslation, 0xfffffff0},
      {"a translation's length to the very end, without its NUL", lastTranslation, size - word(lastTranslation + 4)},
  };
  for (const Damage& d : damages) {
    std::string damaged = good;
    for (int i = 0; i < 4; ++i) damaged[d.at + static_cast<std::size_t>(i)] = static_cast<char>(d.value >> (8 * i));
    EXPECT_FALSE(ReadMessageCatalog(damaged).has_value()) << d.what;
  }
  std::string unterminated = good;
  unterminated.back() = 'x';
  EXPECT_FALSE(ReadMessageCatalog(unterminated).has_value()) << "the last string without its NUL";
}

// The catalogs the program ships, as the build compiled them: every entry
// the reader finds is what the C library finds, for every count.
TEST(MessageCatalog, ReadsEveryShippedCatalogAsTheLibcDoes) {
  std::vector<std::string> languages;
  std::ifstream linguas(std::string(QUILLBOX_SOURCE_DIR) + "/po/LINGUAS");
  for (std::string line; std::getline(linguas, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream names(line);
    for (std::string name; names >> name;) languages.push_back(name);
  }
  const fs::path root = QUILLBOX_CATALOG_DIR;
  LibcGettext libc(root);
  for (const std::string& language : languages) {
    SCOPED_TRACE(language);
    const std::optional<MessageCatalog> catalog =
        ReadMessageCatalog(ReadBytes(root / language / "LC_MESSAGES" / "quillbox.mo"));
    ASSERT_TRUE(catalog.has_value());
    ASSERT_GT(catalog->entries.size(), 1u);
    libc.UseLanguage(language);
    int mismatched = 0;
    for (const MessageCatalog::Entry& entry : catalog->entries) {
      const std::string key = catalog->bytes.substr(entry.key, entry.keyLength);
      if (key.empty()) continue;  // the header
      const auto expect = [&](const std::string& ours, const std::string& theirs, std::uint64_t n) {
        if (ours != theirs && ++mismatched <= 5)
          ADD_FAILURE() << key << " for " << n << ": " << ours << " / " << theirs;
      };
      expect(std::string(FindTranslation(*catalog, "", key)), libc.Single("quillbox", key.c_str()), 1);
      for (std::uint64_t n = 0; n <= 200; ++n) {
        expect(std::string(FindPluralTranslation(*catalog, "", key, n)),
               libc.Plural("quillbox", key.c_str(), "plural", n), n);
      }
    }
    EXPECT_EQ(mismatched, 0);
  }
}

TEST(MessageCatalog, ReadsOnlyUtf8Catalogs) {
  Catalogs catalogs;
  struct Case {
    const char* charset;
    bool read;
  };
  const Case cases[] = {{"UTF-8", true}, {"utf-8", true}, {"ASCII", true}, {"ISO-8859-2", false}, {"KOI8-R", false}};
  int number = 0;
  for (const Case& c : cases) {
    const std::string bytes =
        catalogs.Compile("charset" + std::to_string(number++),
                         PoHeader("nplurals=2; plural=(n != 1);", c.charset) + "msgid \"Place\"\nmsgstr \"Ort\"\n");
    EXPECT_EQ(ReadMessageCatalog(bytes).has_value(), c.read) << c.charset;
  }
}

}  // namespace
}  // namespace quillbox
