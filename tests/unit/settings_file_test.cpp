// The settings file on disk: whole files in, whole files out, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "platform/system.h"
#include "scratch_folder.h"
#include "settings/settings_store.h"
#include "unit/write_faults.h"

namespace quillbox {
namespace {

using testing::ScratchFolder;

// Loads and saves real settings files in a scratch folder and compares the results byte for byte.
// A test writes a file, LoadSettings fills the store's document and encoding from it, the test may
// edit the document, and SaveSettings writes it back to store.SettingsPath. The load has to come
// first, because the encoding and the permission to replace the file that it leaves in the store
// decide what the save does. Failures on disk are staged with real obstacles, such as permissions
// and links, or with write faults, which are set just before the save they should hit.
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// Splits each unit by hand, so the result does not depend on the byte order of the machine: U+4E2D
// gives 2D 4E little-endian and 4E 2D big-endian. No mark is added; callers put FF FE or FE FF in
// front themselves.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes;
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string Utf32(const std::u32string& text, bool bigEndian) {
  std::string bytes;
  for (char32_t code : text) {
    // Big-endian shifts by 24, 16, 8 and 0, little-endian by 0, 8, 16 and 24. U+1F600 thus becomes
    // 00 01 F6 00 or 00 F6 01 00.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((code >> (bigEndian ? 8 * (3 - i) : 8 * i)) & 0xFF);
  }
  return bytes;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { store.SettingsPath = folder.PathText("Quillbox.ini"); }
  // The faults are set through a free function and do not end with the fixture. Clearing them here
  // also covers a test that an ASSERT ends early, which would otherwise pass its fault on to the
  // next test.
  void TearDown() override { testing::SetWriteFaults({}); }

  // Writes `input`, loads it and saves it; the file as the save left it.
  std::string LoadAndSave(const std::string& input) {
    folder.Write("Quillbox.ini", input);
    // The ASSERT macros need a function that returns void, so a failed load is reported here and
    // the save still runs.
    EXPECT_TRUE(LoadSettings(store));
    EXPECT_TRUE(SaveSettings(store));
    return folder.Read("Quillbox.ini");
  }

  // GoogleTest builds a new fixture for each test, so neither files nor a loaded document pass
  // from one test to the next. Cases inside one test do share both.
  ScratchFolder folder;
  SettingsStore store;
};

struct GoldenCase {
  const char* name;
  // Inputs with NUL bytes are built with an explicit length, since a plain literal would end at
  // the first NUL.
  std::string input;
  std::string output;
};

// Each file is loaded and saved; the result must be the expected bytes, and a
// second load and save must change nothing more.
TEST_F(SettingsFile, WholeFilesComeBackNormalised) {
  const std::string longValue(200000, 'x');
  const GoldenCase cases[] = {
      {"UTF-8 with mark", kUtf8Mark + "[Main]\nWidth = 400\n\n  \n[Viewer]\r\nZipViewer=C:\\V\\v.exe",
       kUtf8Mark + "\r\n[Main]\r\nWidth=400\r\n\r\n[Viewer]\r\nZipViewer=C:\\V\\v.exe\r\n"},
      {"UTF-8 letters", kUtf8Mark + "name=caf\xC3\xA9 \xE4\xB8\xAD\r\n",
       kUtf8Mark + "name=caf\xC3\xA9 \xE4\xB8\xAD\r\n"},
      {"UTF-8 with bytes that are not UTF-8", kUtf8Mark + "mru1=/tmp/K\xF6ln/\xFF\r\n",
       kUtf8Mark + "mru1=/tmp/K\xF6ln/\xFF\r\n"},
      {"UTF-16 little-endian", "\xFF\xFE" + Utf16(u"[Main]\rWidth=400\r\u00E9=\u4E2D", false),
       "\xFF\xFE" + Utf16(u"\r\n[Main]\r\nWidth=400\r\n\u00E9=\u4E2D\r\n", false)},
      {"8-bit text keeps E9 and the undefined bytes", "name=caf\xE9\nodd=\x81\x8D\x8F\x90\x9D\n",
       "name=caf\xE9\r\nodd=\x81\x8D\x8F\x90\x9D\r\n"},
      {"UTF-8 without a mark keeps its bytes (8-bit text on Windows)", "name=caf\xC3\xA9\r\n", "name=caf\xC3\xA9\r\n"},
      // FF FE 00 00 starts UTF-32 only when every unit is a character of a
      // plane in use; these units of UTF-16 read as planes 10 and 13.
      {"UTF-16 after a NUL that whole units would read as UTF-32",
       "\xFF\xFE" + Utf16(std::u16string(u"\0a\nb\r", 5), false), "\xFF\xFE" + Utf16(u"a=\r\nb=\r\n", false)},
      {"empty file", "", ""},
      {"only blank lines", "  \r\n\r\n\n", ""},
      {"longer old file cut to the new length", kUtf8Mark + "k  =  1\r\n" + std::string(5000, ' ') + "\r\n",
       kUtf8Mark + "k=1\r\n"},
      {"blank lines inside a section", "[Main]\r\n\r\nA=1\r\n   \r\n\r\nB=2\r\n", "\r\n[Main]\r\nA=1\r\nB=2\r\n"},
      {"every kind of line end", "a=1\rb=2\nc=3\r\n\nd=4", "a=1\r\nb=2\r\nc=3\r\nd=4\r\n"},
      {"a NUL ends a line", std::string("a=1\0b=2", 7), "a=1\r\nb=2\r\n"},
      {"lines before the first header", "top=1\r\n[Main]\r\nx=2\r\n", "top=1\r\n\r\n[Main]\r\nx=2\r\n"},
      {"a line of any length", kUtf8Mark + "long=" + longValue, kUtf8Mark + "long=" + longValue + "\r\n"},
      {"lines that begin with = keep their form", "=value\r\n  = spaced \r\n==\r\n", "=value\r\n= spaced\r\n==\r\n"},
      {"UTF-16 big-endian, nothing to change",
       "\xFE\xFF" + Utf16(u"\r\n[Main]\r\nWidth=400\r\n\u00E9=\u4E2D\r\n", true),
       "\xFE\xFF" + Utf16(u"\r\n[Main]\r\nWidth=400\r\n\u00E9=\u4E2D\r\n", true)},
      {"UTF-16 big-endian, normalised", "\xFE\xFF" + Utf16(u"[Main]\nWidth = 400", true),
       "\xFE\xFF" + Utf16(u"\r\n[Main]\r\nWidth=400\r\n", true)},
      {"UTF-32 little-endian, nothing to change",
       std::string("\xFF\xFE\0\0", 4) + Utf32(U"\r\n[Main]\r\nsign=\U0001F600\u00E9\r\n", false),
       std::string("\xFF\xFE\0\0", 4) + Utf32(U"\r\n[Main]\r\nsign=\U0001F600\u00E9\r\n", false)},
      {"UTF-32 little-endian, normalised", std::string("\xFF\xFE\0\0", 4) + Utf32(U"[Main]\nsign = \U0001F600", false),
       std::string("\xFF\xFE\0\0", 4) + Utf32(U"\r\n[Main]\r\nsign=\U0001F600\r\n", false)},
      {"UTF-32 big-endian, nothing to change",
       std::string("\0\0\xFE\xFF", 4) + Utf32(U"\r\n[Main]\r\nsign=\U0001F600\u00E9\r\n", true),
       std::string("\0\0\xFE\xFF", 4) + Utf32(U"\r\n[Main]\r\nsign=\U0001F600\u00E9\r\n", true)},
      {"UTF-16 little-endian whose first character is a NUL", "\xFF\xFE" + Utf16(std::u16string(u"\0a=1", 4), false),
       "\xFF\xFE" + Utf16(u"a=1\r\n", false)},
      {"UTF-16 with half a unit at the end", "\xFF\xFE" + Utf16(u"a=", false) + "b",
       "\xFF\xFE" + Utf16(u"a=\uFFFD\r\n", false)},
      {"8-bit text that would read back as a mark goes to UTF-8", " \xFF\xFEk=1\r\n",
       kUtf8Mark + "\xC3\xBF\xC3\xBEk=1\r\n"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string saved = LoadAndSave(c.input);
    EXPECT_EQ(saved, c.output);
    EXPECT_EQ(LoadAndSave(saved), saved);
  }
}

// A header is stored with an empty Key and its name in Value. That is why "=value" is kept whole
// in Key: split at its "=", it would have the empty key of a header and be written as [value].
struct LineCase {
  const char* line;
  std::vector<SettingsLine> stored;
  std::string written;
};

TEST_F(SettingsFile, EachKindOfLineIsStoredAndWrittenBack) {
  // The rules behind the rows: a header ends at the first "]", so "[a]b]" is "a"; a key ends at
  // the first "=", so "key = a = b" has the value "a = b"; spaces around key and value go, but
  // tabs stay. A line starting with ";" stays whole even if it holds "=", and is written without
  // the "=" that a bare "foo" gains.
  const LineCase cases[] = {
      {"[Main]", {{u"", u"Main"}}, "\r\n[Main]\r\n"},
      {"[Main] ; note", {{u"", u"Main"}}, "\r\n[Main]\r\n"},
      {"[ Main ]", {{u"", u" Main "}}, "\r\n[ Main ]\r\n"},
      {"[]", {{u"", u""}}, "\r\n[]\r\n"},
      {"[a]b]", {{u"", u"a"}}, "\r\n[a]\r\n"},
      {"[Main", {{u"[Main", u""}}, "[Main=\r\n"},
      {"Width = 400", {{u"Width", u"400"}}, "Width=400\r\n"},
      {"  Width  =  400  ", {{u"Width", u"400"}}, "Width=400\r\n"},
      {"key = a = b", {{u"key", u"a = b"}}, "key=a = b\r\n"},
      {"key=", {{u"key", u""}}, "key=\r\n"},
      {";comment", {{u";comment", u""}}, ";comment\r\n"},
      {";a=b", {{u";a=b", u""}}, ";a=b\r\n"},
      {"foo", {{u"foo", u""}}, "foo=\r\n"},
      {"\tkey=1", {{u"\tkey", u"1"}}, "\tkey=1\r\n"},
      {"key\t=\t1", {{u"key\t", u"\t1"}}, "key\t=\t1\r\n"},
      {"=value", {{u"=value", u""}}, "=value\r\n"},
      {"   ", {}, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The mark fixes the encoding as UTF-8, so the rows do not depend on how a platform reads a
    // file without one.
    folder.Write("Quillbox.ini", kUtf8Mark + c.line + "\r\n");
    ASSERT_TRUE(LoadSettings(store));
    // Fatal, because the loop below indexes the document by the expected count and would run past
    // the end of a shorter one.
    ASSERT_EQ(store.document.size(), c.stored.size());
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      EXPECT_EQ(store.document[i].Key, c.stored[i].Key);
      EXPECT_EQ(store.document[i].Value, c.stored[i].Value);
    }
    ASSERT_TRUE(SaveSettings(store));
    EXPECT_EQ(folder.Read("Quillbox.ini"), kUtf8Mark + c.written);
  }
}

TEST_F(SettingsFile, MissingFileIsCreatedInUtf8WithMarkAndItsFolders) {
  // Neither folder exists yet. The load must report the missing file, and only the save makes both
  // folders.
  store.SettingsPath = folder.PathText("config/quillbox/Quillbox.ini");
  store.document = {{u"", u"Old"}};
  // Set to something other than UTF-8, so that the check below proves the failed load chose the
  // encoding itself.
  store.encoding = SettingsEncoding::kAnsi;
  EXPECT_FALSE(LoadSettings(store));
  EXPECT_EQ(store.document.size(), 1u) << "a failed load leaves the document as it was";
  EXPECT_EQ(store.encoding, SettingsEncoding::kUtf8);
  store.document = {{u"", u"Main"}, {u"Width", u"400"}};
  ASSERT_TRUE(SaveSettings(store));
  EXPECT_EQ(folder.Read("config/quillbox/Quillbox.ini"), kUtf8Mark + "\r\n[Main]\r\nWidth=400\r\n");
}

// Editors on Linux write UTF-8 without a mark; on Windows such a file is ANSI.
TEST_F(SettingsFile, FileWithoutAMarkIsUtf8WhereEditorsWriteIt) {
  const struct {
    const char* name;
    std::string file;
    Text value;  // as read on POSIX
    Text onWindows;
  } cases[] = {
      {"UTF-8", "mru1=/home/u/Caf\xC3\xA9/\n", u"/home/u/Caf\u00E9/", u"/home/u/Caf\u00C3\u00A9/"},
      {"not UTF-8: Windows-1252", "mru1=/home/u/Caf\xE9/\n", u"/home/u/Caf\u00E9/", u"/home/u/Caf\u00E9/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("Quillbox.ini", c.file);
    ASSERT_TRUE(LoadSettings(store));
    ASSERT_EQ(store.document.size(), 1u);
#ifdef _WIN32
    EXPECT_EQ(store.document[0].Value, c.onWindows);
#else
    EXPECT_EQ(store.document[0].Value, c.value);
#endif
  }
#ifndef _WIN32
  // A value whose bytes are no UTF-8 turns the file into UTF-8 with a mark,
  // which keeps them; a bare file would read back as Windows-1252.
  folder.Write("Quillbox.ini", "mru1=/home/u/Caf\xC3\xA9/\n");
  ASSERT_TRUE(LoadSettings(store));
  store.document.push_back({u"mru2", u"/tmp/K\xDCF6ln/"});
  ASSERT_TRUE(SaveSettings(store));
  EXPECT_EQ(folder.Read("Quillbox.ini"), kUtf8Mark + "mru1=/home/u/Caf\xC3\xA9/\r\nmru2=/tmp/K\xF6ln/\r\n");
#endif
}

TEST_F(SettingsFile, AnsiFileGainingACharacterWithoutAnsiFormBecomesUtf8) {
  struct Case {
    const char* name;
    Text value;
    std::string written;
  };
  const Case cases[] = {
      {"CJK letter", u"\u4E2D", "\xE4\xB8\xAD"},
      {"folder name that is not UTF-8", u"/tmp/K\xDCF6ln/", "/tmp/K\xF6ln/"},
      // No best fit: C:\Test\ would be another folder.
      {"letter a best fit would change", u"C:\\T\u0113st\\", "C:\\T\xC4\x93st\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // E9 before a line end is not valid UTF-8, so the file loads as ANSI on POSIX too, as the
    // ASSERT on the encoding confirms.
    folder.Write("Quillbox.ini", "name=caf\xE9\r\n");
    ASSERT_TRUE(LoadSettings(store));
    ASSERT_EQ(store.encoding, SettingsEncoding::kAnsi);
    store.document.push_back({u"place", c.value});
    ASSERT_TRUE(SaveSettings(store));
    // The whole file changes encoding, not just the new line: the old E9 is now C3 A9.
    EXPECT_EQ(folder.Read("Quillbox.ini"), kUtf8Mark + "name=caf\xC3\xA9\r\nplace=" + c.written + "\r\n");
    // Reading the file again shows that the mark makes the value survive, the escaped byte F6
    // included.
    ASSERT_TRUE(LoadSettings(store));
    ASSERT_EQ(store.document.size(), 2u);
    EXPECT_EQ(store.document[1].Value, c.value);
  }
}

// A save that fails at any point leaves the old file exactly as it was, and
// no half-written file beside it.
TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
  const std::string old = kUtf8Mark + "\r\n[Main]\r\nWidth=380\r\n";
  folder.Write("Quillbox.ini", old);
  ASSERT_TRUE(LoadSettings(store));
  // Index 0 is the [Main] header, index 1 the Width line.
  store.document[1].Value = u"400";
  store.document.push_back({u"", u"MRU"});
  store.document.push_back({u"mru1", u"/home/ann/"});
  const std::string fresh = kUtf8Mark + "\r\n[Main]\r\nWidth=400\r\n\r\n[MRU]\r\nmru1=/home/ann/\r\n";

  // The new content is 50 bytes long, so limits 0 to 49 stop the write at each possible place.
  // Each pass sets the limit anew and saves the same document, which a failed save must leave
  // usable.
  for (std::size_t bytes = 0; bytes < fresh.size(); ++bytes) {
    SCOPED_TRACE("write fails after " + std::to_string(bytes) + " bytes");
    testing::SetWriteFaults({static_cast<std::int64_t>(bytes), false});
    EXPECT_FALSE(SaveSettings(store));
    EXPECT_EQ(folder.Read("Quillbox.ini"), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quillbox.ini"});
  }
  // A limit of -1 lets every byte through, so here only the final rename fails, with the complete
  // temporary file already written.
  testing::SetWriteFaults({-1, true});
  EXPECT_FALSE(SaveSettings(store)) << "rename fails";
  EXPECT_EQ(folder.Read("Quillbox.ini"), old);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quillbox.ini"});

  // A limit of exactly the length needed must succeed. This shows that the failures above came
  // from the limit and that the store can still be saved after them.
  testing::SetWriteFaults({static_cast<std::int64_t>(fresh.size()), false});
  EXPECT_TRUE(SaveSettings(store)) << "every byte could be written";
  EXPECT_EQ(folder.Read("Quillbox.ini"), fresh);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quillbox.ini"});
}

// A file the user marked read-only is left alone, whoever runs the program.
TEST_F(SettingsFile, ReadOnlyFileIsNotReplaced) {
  namespace fs = std::filesystem;
  const std::string old = kUtf8Mark + "\r\n[Main]\r\nWidth=380\r\n";
  folder.Write("Quillbox.ini", old);
  ASSERT_TRUE(LoadSettings(store));
  store.document[1].Value = u"400";
  // On POSIX a rename needs write permission on the folder, not on the file it replaces, and root
  // passes permission checks anyway. The save therefore has to look at the file's own write
  // permission before it starts.
  fs::permissions(folder.Path("Quillbox.ini"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(SaveSettings(store));
  fs::permissions(folder.Path("Quillbox.ini"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(folder.Read("Quillbox.ini"), old);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quillbox.ini"});
}

// In a folder where no file can be made beside it, a writable file is
// rewritten where it stands: a shorter content is followed by spaces, which
// read back as a blank line, so no kill can leave old text behind the new.
TEST_F(SettingsFile, WritableFileInAReadOnlyFolderIsStillSaved) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    std::string old;
    std::string fresh;  // what the save writes, before any filler
    std::string filler;
  } cases[] = {
      {"longer", kUtf8Mark + "a=1\r\n", kUtf8Mark + "a=1\r\nb=2\r\n", ""},
      {"shorter", kUtf8Mark + "a=1\r\nb=2\r\nc=3\r\n", kUtf8Mark + "a=1\r\n", "          "},
      {"shorter in UTF-16", "\xFF\xFE" + Utf16(u"a=1\r\nb=2\r\n", false), "\xFF\xFE" + Utf16(u"a=1\r\n", false),
       Utf16(u"     ", false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("Quillbox.ini", c.old);
    ASSERT_TRUE(LoadSettings(store));
    store.document.resize(1);
    if (c.fresh.size() > c.old.size()) store.document.push_back({u"b", u"2"});
#ifndef _WIN32
    fs::permissions(folder.root(), fs::perms::owner_read | fs::perms::owner_exec);
#endif
    // Root may make files in any folder: the folder's refusal is acted then.
    testing::SetWriteFaults({.noFileBeside = true});
    EXPECT_TRUE(SaveSettings(store));
    testing::SetWriteFaults({});
    fs::permissions(folder.root(), fs::perms::owner_all);
    EXPECT_EQ(folder.Read("Quillbox.ini"), c.fresh + c.filler);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quillbox.ini"});
    ASSERT_TRUE(LoadSettings(store));
    ASSERT_TRUE(SaveSettings(store));  // the filler was a blank line, gone now
    EXPECT_EQ(folder.Read("Quillbox.ini"), c.fresh);
  }
}

#ifndef _WIN32  // the Windows save has one fixed name beside the file, which the next save reuses
// Saves that were killed leave their temporary files; the next save removes
// them, but never one that a running save holds.
TEST_F(SettingsFile, LeftoversOfKilledSavesAreRemoved) {
  for (const char* name : {"Quillbox.ini.a1B2c3", "Quillbox.ini.zzzzzz", "Quillbox.ini.bak", "Other.ini.abcdef"}) {
    folder.Write(name, "left");
  }
  const int held = open(folder.Path("Quillbox.ini.zzzzzz").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  store.document = {{u"a", u"1"}};
  EXPECT_TRUE(SaveSettings(store));
  close(held);
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"Other.ini.abcdef", "Quillbox.ini", "Quillbox.ini.bak", "Quillbox.ini.zzzzzz"}));
}

// A save of a loaded file, under the lock, writes beside it under one fixed
// name: what a killed one left there is taken over, and something that
// cannot be (a folder) only makes the save take a name of its own.
TEST_F(SettingsFile, SaveUnderTheLockTakesOverWhatAKilledOneLeft) {
  const struct {
    const char* what;
    void (*leave)(const ScratchFolder&);
    std::vector<std::string> names;  // in the folder after the save
  } cases[] = {
      {"a half-written file", [](const ScratchFolder& f) { f.Write("Quillbox.ini.saving~", "[Ma"); }, {"Quillbox.ini"}},
      {"a folder",
       [](const ScratchFolder& f) { std::filesystem::create_directory(f.Path("Quillbox.ini.saving~")); },
       {"Quillbox.ini", "Quillbox.ini.saving~"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder here;
    store.SettingsPath = here.PathText("Quillbox.ini");
    here.Write("Quillbox.ini", "[Main]\r\nWidth=380\r\n");
    c.leave(here);
    ASSERT_TRUE(LoadSettings(store));
    store.document[1].Value = u"400";
    EXPECT_TRUE(SaveSettings(store));
    EXPECT_EQ(here.Read("Quillbox.ini"), "\r\n[Main]\r\nWidth=400\r\n");
    EXPECT_EQ(here.Names(), c.names);
  }
}
#endif

TEST_F(SettingsFile, SaveThatCannotCreateTheFileFails) {
  folder.Write("taken", "not a folder");
  store.SettingsPath = folder.PathText("taken/Quillbox.ini");
  store.document = {{u"Width", u"400"}};
  EXPECT_FALSE(SaveSettings(store));
  EXPECT_EQ(folder.Read("taken"), "not a folder");
}

#ifndef _WIN32
// A file that is there but cannot be read would lose every setting in it if
// the save at exit replaced it.
TEST_F(SettingsFile, FileThatCannotBeReadIsNeverReplaced) {
  struct Case {
    const char* name;
    void (*make)(const ScratchFolder&);
    bool rootCanRead;  // permissions do not stop root
  };
  const Case cases[] = {
      {"link that leads to itself",
       [](const ScratchFolder& f) { std::filesystem::create_symlink("Quillbox.ini", f.Path("Quillbox.ini")); }, false},
      {"folder", [](const ScratchFolder& f) { std::filesystem::create_directory(f.Path("Quillbox.ini")); }, false},
      {"file without read permission",
       [](const ScratchFolder& f) {
         f.Write("Quillbox.ini", "[Main]\r\nWidth=999\r\n");
         std::filesystem::permissions(f.Path("Quillbox.ini"), std::filesystem::perms::owner_write);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootCanRead && geteuid() == 0) continue;
    ScratchFolder here;
    store.SettingsPath = here.PathText("Quillbox.ini");
    c.make(here);
    const auto before = std::filesystem::symlink_status(here.Path("Quillbox.ini")).type();
    store.document = {{u"Kept", u"1"}};
    EXPECT_FALSE(LoadSettings(store));
    EXPECT_FALSE(store.mayReplaceFile);
    ASSERT_EQ(store.document.size(), 1u);
    EXPECT_EQ(store.document[0].Key, u"Kept");
    EXPECT_FALSE(SaveSettings(store));
    EXPECT_EQ(std::filesystem::symlink_status(here.Path("Quillbox.ini")).type(), before);
    EXPECT_EQ(here.Names(), std::vector<std::string>{"Quillbox.ini"});
  }
}

TEST_F(SettingsFile, SaveKeepsALinkAndThePermissionsOfTheFile) {
  folder.Write("real.ini", "[Main]\r\nWidth=380\r\n");
  std::filesystem::permissions(
      folder.Path("real.ini"),
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read,
      std::filesystem::perm_options::replace);
  std::filesystem::create_symlink("real.ini", folder.Path("Quillbox.ini"));
  ASSERT_TRUE(LoadSettings(store));
  store.document[1].Value = u"400";
  ASSERT_TRUE(SaveSettings(store));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("Quillbox.ini")));
  EXPECT_EQ(folder.Read("real.ini"), "\r\n[Main]\r\nWidth=400\r\n");
  EXPECT_EQ(std::filesystem::status(folder.Path("real.ini")).permissions(), std::filesystem::perms::owner_read |
                                                                                std::filesystem::perms::owner_write |
                                                                                std::filesystem::perms::group_read);
}
#endif

}  // namespace
}  // namespace quillbox
