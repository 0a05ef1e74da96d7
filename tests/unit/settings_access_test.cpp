// Reading and changing single settings in the document, by section and key.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "settings/settings_store.h"

namespace quillbox {
namespace {

// The document as the lines of the file it would be saved to (headers
// without the empty line before them).
std::vector<std::string> FileLines(const SettingsDocument& document) {
  std::vector<std::string> lines;
  for (const SettingsLine& line : document) {
    // An empty Key marks a section header, whose name is then held in Value. This test has to come
    // first, because calling front() on an empty key in the next one would be undefined.
    if (line.Key.empty()) {
      lines.push_back("[" + Utf8FromText(line.Value) + "]");
    } else if (line.Key.front() == u';') {
      // A comment line is kept whole in Key, semicolon included, so it goes out as it is, with no
      // "=" added.
      lines.push_back(Utf8FromText(line.Key));
    } else {
      lines.push_back(Utf8FromText(line.Key) + "=" + Utf8FromText(line.Value));
    }
  }
  return lines;
}

// Builds a new store on each call, so a test can change its document without touching another
// test's. Main holds a comment after its one key, which shows where added keys go and whether
// comments are listed or deleted with the keys.
SettingsStore ExampleStore() {
  SettingsStore store;
  store.document = {
      {u"", u"Main"},           {u"Width", u"380"},         {u";size in pixels", u""}, {u"", u"MRU"},
      {u"mru1", u"C:\\Work\\"}, {u"mru2", u"D:\\Photos\\"}, {u"", u"Viewer"},          {u"Selected", u"1"},
  };
  return store;
}

// The eight lines FileLines gives for ExampleStore. The two must be changed together: the tests
// compare against this list to show that a call left the document alone, and one test uses its
// size.
const std::vector<std::string> kExample = {
    "[Main]", "Width=380", ";size in pixels", "[MRU]", "mru1=C:\\Work\\", "mru2=D:\\Photos\\", "[Viewer]", "Selected=1",
};

// One call of SettingsAccess. What text means depends on the mode: the default for a read, the new
// value for a write, the new name for a section rename. The key may also be "?" in a read, to list
// the key names, or "*" in a delete, to empty the section; the two section modes are given an
// empty key.
struct Call {
  SettingsMode mode;
  Text key;
  Text text;
};

// A run of calls on a new example store with CurrentSection set to section, and the state expected
// after the last one. sectionAfter is there because a rename also moves CurrentSection to the new
// name, while the other modes leave it as the caller spelled it: "main" stays "main".
struct AccessCase {
  Text section;
  std::vector<Call> calls;  // made in order; the last one's result is checked
  Text returns;
  std::vector<std::string> document;
  Text sectionAfter;
};

// Covers each mode on the example document. Names match without regard to case, and a write keeps
// the stored spelling: writing WIDTH gives "Width=400". A new key goes after the last line of its
// section, so Height lands below the comment. Deleting "*" takes the comments too but leaves the
// header, whereas kDeleteSection removes the header as well.
TEST(SettingsAccess, WorkedExample) {
  const AccessCase cases[] = {
      {u"Main", {{SettingsMode::kRead, u"width", u"0"}}, u"380", kExample, u"Main"},
      {u"main", {{SettingsMode::kRead, u"Height", u"200"}}, u"200", kExample, u"main"},
      {u"MRU", {{SettingsMode::kRead, u"?", u""}}, u"mru1;mru2", kExample, u"MRU"},
      {u"Main", {{SettingsMode::kRead, u"?", u""}}, u"Width", kExample, u"Main"},
      {u"Command", {{SettingsMode::kRead, u"?", u""}}, u"", kExample, u"Command"},
      {u"Main",
       {{SettingsMode::kWrite, u"WIDTH", u"400"}},
       u"400",
       {"[Main]", "Width=400", ";size in pixels", "[MRU]", "mru1=C:\\Work\\", "mru2=D:\\Photos\\", "[Viewer]",
        "Selected=1"},
       u"Main"},
      {u"Main",
       {{SettingsMode::kWrite, u"Height", u"250"}},
       u"250",
       {"[Main]", "Width=380", ";size in pixels", "Height=250", "[MRU]", "mru1=C:\\Work\\", "mru2=D:\\Photos\\",
        "[Viewer]", "Selected=1"},
       u"Main"},
      {u"Viewer",
       {{SettingsMode::kWrite, u"ZipViewer", u"C:\\V\\v.exe"}},
       u"C:\\V\\v.exe",
       {"[Main]", "Width=380", ";size in pixels", "[MRU]", "mru1=C:\\Work\\", "mru2=D:\\Photos\\", "[Viewer]",
        "Selected=1", "ZipViewer=C:\\V\\v.exe"},
       u"Viewer"},
      {u"Command",
       {{SettingsMode::kWrite, u"ZipCommand", u"C:\\7\\7z.exe"}},
       u"C:\\7\\7z.exe",
       {"[Main]", "Width=380", ";size in pixels", "[MRU]", "mru1=C:\\Work\\", "mru2=D:\\Photos\\", "[Viewer]",
        "Selected=1", "[Command]", "ZipCommand=C:\\7\\7z.exe"},
       u"Command"},
      {u"MRU",
       {{SettingsMode::kDelete, u"MRU1", u""}},
       u"",
       {"[Main]", "Width=380", ";size in pixels", "[MRU]", "mru2=D:\\Photos\\", "[Viewer]", "Selected=1"},
       u"MRU"},
      {u"MRU",
       {{SettingsMode::kDelete, u"*", u""}},
       u"",
       {"[Main]", "Width=380", ";size in pixels", "[MRU]", "[Viewer]", "Selected=1"},
       u"MRU"},
      {u"Main",
       {{SettingsMode::kDelete, u"*", u""}},
       u"",
       {"[Main]", "[MRU]", "mru1=C:\\Work\\", "mru2=D:\\Photos\\", "[Viewer]", "Selected=1"},
       u"Main"},
      {u"MRU",
       {{SettingsMode::kRenameSection, u"", u"Recent"}},
       u"Recent",
       {"[Main]", "Width=380", ";size in pixels", "[Recent]", "mru1=C:\\Work\\", "mru2=D:\\Photos\\", "[Viewer]",
        "Selected=1"},
       u"Recent"},
      {u"MRU",
       {{SettingsMode::kDeleteSection, u"", u""}},
       u"",
       {"[Main]", "Width=380", ";size in pixels", "[Viewer]", "Selected=1"},
       u"MRU"},
      {u"MRU",
       {{SettingsMode::kDeleteSection, u"", u""}, {SettingsMode::kWrite, u"mru1", u"E:\\"}},
       u"E:\\",
       {"[Main]", "Width=380", ";size in pixels", "[Viewer]", "Selected=1", "[MRU]", "mru1=E:\\"},
       u"MRU"},
  };
  for (const AccessCase& c : cases) {
    // The calls change the document, so every case needs a store of its own.
    SettingsStore store = ExampleStore();
    store.CurrentSection = c.section;
    Text result;
    // Collects the section and each call in turn, so that a failing case can be told from the
    // others, which have no names.
    std::string trace = Utf8FromText(c.section);
    for (const Call& call : c.calls) {
      trace += " / mode " + std::to_string(static_cast<int>(call.mode)) + " " + Utf8FromText(call.key) + " " +
               Utf8FromText(call.text);
      // Each call overwrites the result of the one before, but they share the store, so a later
      // call sees what the earlier ones did to the document.
      result = SettingsAccess(store, call.mode, call.key, call.text);
    }
    // Placed after the loop because the text is complete only here; the calls above check nothing
    // themselves.
    SCOPED_TRACE(trace);
    EXPECT_EQ(result, c.returns);
    EXPECT_EQ(FileLines(store.document), c.document);
    EXPECT_EQ(store.CurrentSection, c.sectionAfter);
  }
}

// Deleting the section removes its header, so the write that follows finds no MRU and adds a new
// header with the key at the end. The same two calls are in the table above; here the result is
// followed into the saved bytes.
TEST(SettingsAccess, RewrittenSectionMovesToTheEndOfTheFile) {
  testing::ScratchFolder folder;
  SettingsStore store = ExampleStore();
  store.SettingsPath = folder.PathText("Quillbox.ini");
  store.CurrentSection = u"MRU";
  SettingsAccess(store, SettingsMode::kDeleteSection, u"", u"");
  SettingsAccess(store, SettingsMode::kWrite, u"mru1", u"E:\\");
  ASSERT_TRUE(SaveSettings(store));
  // The store was not loaded from a file, so it is saved in the encoding a new store starts with,
  // UTF-8 with a mark. An empty line goes before each header, even the first, and lines end in CR
  // LF.
  EXPECT_EQ(folder.Read("Quillbox.ini"),
            "\xEF\xBB\xBF\r\n[Main]\r\nWidth=380\r\n;size in pixels\r\n\r\n[Viewer]\r\nSelected=1\r\n\r\n[MRU]\r\n"
            "mru1=E:\\\r\n");
}

// The file gives every line one line end: a place or a path holding CR, LF or
// NUL would come back as other lines, and could plant a section of its own.
TEST(SettingsAccess, WriteOfWhatCannotStandOnOneLineChangesNothing) {
  // The text with the NUL is built with its length, 9 units: six for "/tmp/x", one for the NUL and
  // two for "y/". Without the length it would end at the NUL and be an ordinary value.
  const struct {
    const char* name;
    Text key;
    Text value;
  } cases[] = {
      {"LF in a value", u"mru1", u"/tmp/x\n[Command]\nZipCommand=/tmp/x/7z\n/"},
      {"CR in a value", u"mru1", u"/tmp/x\r[Command]\r/"},
      {"NUL in a value", u"mru1", Text(u"/tmp/x\0y/", 9)},
      {"LF in a key", u"mru\n[Command]", u"/tmp/"},
      {"LF replacing a stored value", u"Width", u"400\n[Command]"},
  };
  testing::ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsStore store = ExampleStore();
    store.SettingsPath = folder.PathText("Quillbox.ini");
    // Width is stored under Main, so that case must select Main for the write to meet an existing
    // line; under MRU it would be a new key.
    store.CurrentSection = c.key == u"Width" ? u"Main" : u"MRU";
    // A refused write still returns the text it was given, just as a successful one does. A caller
    // cannot tell from the result that nothing was stored; only the document shows it.
    EXPECT_EQ(SettingsAccess(store, SettingsMode::kWrite, c.key, c.value), c.value);
    EXPECT_EQ(FileLines(store.document), kExample);
    // Goes through the disk as well: the load puts the file's lines in place of the document, so
    // an extra line or section in the file would show up here.
    ASSERT_TRUE(SaveSettings(store));
    ASSERT_TRUE(LoadSettings(store));
    EXPECT_EQ(FileLines(store.document), kExample);
  }
}

// The number is read from the front of the value: spaces and tabs, a sign, then "$" for
// hexadecimal or "%" for binary, then digits up to the first character that is not one. So "%102"
// stops at the 2 and gives binary 10, which is 2. A value with no digits at its start gives 0; the
// default 7 comes back only when the key is missing.
TEST(SettingsNumber, ReadsTheNumberTheValueStartsWith) {
  struct Case {
    const char* stored;  // nullptr: no such key
    std::int64_t number;
  };
  // Numbers too large for 64 bits wrap round instead of stopping at the limit: 9223372036854775808
  // is one above the maximum and becomes the minimum, and sixteen hexadecimal F digits set all 64
  // bits, which is -1.
  const Case cases[] = {
      {nullptr, 7},
      {"", 0},
      {"42", 42},
      {"-5", -5},
      {"+5", 5},
      {"$1F", 31},
      {"$ff", 255},
      {"-$10", -16},
      {"%101", 5},
      {"%102", 2},
      {"12px", 12},
      {"px12", 0},
      {"0x10", 0},
      {" \t 9", 9},
      {"- 5", 0},
      {"$", 0},
      {"$G", 0},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"$FFFFFFFFFFFFFFFF", -1},
  };
  for (const Case& c : cases) {
    SettingsStore store;
    store.CurrentSection = u"Main";
    // The header is needed for CurrentSection to find the key. For nullptr the document stays
    // empty, so neither section nor key exists.
    if (c.stored != nullptr) store.document = {{u"", u"Main"}, {u"Width", TextFromAscii(c.stored)}};
    EXPECT_EQ(SettingsNumber(store, SettingsMode::kRead, u"Width", 7), c.number) << (c.stored ? c.stored : "(missing)");
  }
}

TEST(SettingsNumber, WritesDecimalTextAndReturnsTheNumber) {
  struct Case {
    std::int64_t number;
    Text stored;
  };
  // The minimum is the case to watch when changing the conversion: its magnitude does not fit in a
  // signed 64-bit number, so code that negates first and then prints the digits would overflow.
  const Case cases[] = {
      {412, u"412"},
      {-8, u"-8"},
      {0, u"0"},
      {std::numeric_limits<std::int64_t>::min(), u"-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SettingsStore store;
    store.CurrentSection = u"Main";
    EXPECT_EQ(SettingsNumber(store, SettingsMode::kWrite, u"WinX", c.number), c.number);
    // The document starts empty, so the write adds two lines, the [Main] header and then the key.
    // The size is asserted because the next line reads index 1.
    ASSERT_EQ(store.document.size(), 2u);
    EXPECT_EQ(store.document[1].Value, c.stored);
  }
}

TEST(SettingsNumber, OtherModesReturnTheDefault) {
  SettingsStore store = ExampleStore();
  store.CurrentSection = u"Viewer";
  // The delete is still carried out, although the result is only the default: Selected is gone
  // afterwards, and the document is one line shorter.
  EXPECT_EQ(SettingsNumber(store, SettingsMode::kDelete, u"Selected", 3), 3);
  EXPECT_EQ(FileLines(store.document).size(), kExample.size() - 1);
}

// Unlike AccessCase, each case brings its own document and makes a single call, and CurrentSection
// is not checked afterwards.
struct EdgeCase {
  const char* name;
  SettingsDocument document;
  Text section;
  Call call;
  Text returns;
  std::vector<std::string> after;
};

TEST(SettingsAccess, FurtherEdges) {
  // x has a different value in each A block and z is only in the second, so the result shows which
  // block was used. Reading z gives the default, and writing it adds "z=9" to the first block
  // though "z=3" stands in the second.
  const SettingsDocument twice = {{u"", u"A"}, {u"x", u"1"}, {u"", u"B"}, {u"y", u"2"},
                                  {u"", u"A"}, {u"x", u"2"}, {u"z", u"3"}};
  const std::vector<std::string> twiceLines = {"[A]", "x=1", "[B]", "y=2", "[A]", "x=2", "z=3"};
  const SettingsDocument comments = {{u"", u"Notes"}, {u";one", u""}, {u";two", u""}};
  // Lines before the first header belong to the section with the empty name. A write there must go
  // in before that header, or the key would become part of Main.
  const SettingsDocument unnamed = {{u"top", u"1"}, {u"", u"Main"}, {u"Width", u"380"}};
  // Reading "?" adds the names to the text passed in, with ";" between: "a" becomes "a;mru1;mru2",
  // while an empty text gets no leading ";". Comments are not listed, yet a key equal to a whole
  // comment line matches it and gives its empty value, not the default. An empty key must not
  // match a header, although headers are stored with an empty Key.
  const EdgeCase cases[] = {
      {"empty document, SettingsMode::kWrite",
       {},
       u"Main",
       {SettingsMode::kWrite, u"Width", u"400"},
       u"400",
       {"[Main]", "Width=400"}},
      {"Read with an empty key",
       ExampleStore().document,
       u"Main",
       {SettingsMode::kRead, u"", u"dflt"},
       u"dflt",
       kExample},
      {"section twice: only the first block is read", twice, u"A", {SettingsMode::kRead, u"x", u"0"}, u"1", twiceLines},
      {"section twice: a key of the second block is not reached",
       twice,
       u"a",
       {SettingsMode::kRead, u"z", u"0"},
       u"0",
       twiceLines},
      {"section twice: SettingsMode::kWrite goes into the first block",
       twice,
       u"A",
       {SettingsMode::kWrite, u"z", u"9"},
       u"9",
       {"[A]", "x=1", "z=9", "[B]", "y=2", "[A]", "x=2", "z=3"}},
      {"section twice: SettingsMode::kDeleteSection removes the first block",
       twice,
       u"A",
       {SettingsMode::kDeleteSection, u"", u""},
       u"",
       {"[B]", "y=2", "[A]", "x=2", "z=3"}},
      {"Read ? on comments only",
       comments,
       u"Notes",
       {SettingsMode::kRead, u"?", u"kept"},
       u"kept",
       {"[Notes]", ";one", ";two"}},
      {"Read ? appends to the text",
       ExampleStore().document,
       u"mru",
       {SettingsMode::kRead, u"?", u"a"},
       u"a;mru1;mru2",
       kExample},
      {"a key equal to a whole comment line matches it",
       ExampleStore().document,
       u"Main",
       {SettingsMode::kRead, u";SIZE IN PIXELS", u"x"},
       u"",
       kExample},
      {"unnamed section: SettingsMode::kWrite before the first header",
       ExampleStore().document,
       u"",
       {SettingsMode::kWrite, u"Top", u"1"},
       u"1",
       {"Top=1", "[Main]", "Width=380", ";size in pixels", "[MRU]", "mru1=C:\\Work\\", "mru2=D:\\Photos\\", "[Viewer]",
        "Selected=1"}},
      {"unnamed section: SettingsMode::kWrite after its lines",
       unnamed,
       u"",
       {SettingsMode::kWrite, u"next", u"2"},
       u"2",
       {"top=1", "next=2", "[Main]", "Width=380"}},
      {"unnamed section: SettingsMode::kRead",
       unnamed,
       u"",
       {SettingsMode::kRead, u"TOP", u""},
       u"1",
       {"top=1", "[Main]", "Width=380"}},
      {"unnamed section without any header",
       {{u"a", u"1"}},
       u"",
       {SettingsMode::kWrite, u"b", u"2"},
       u"2",
       {"a=1", "b=2"}},
      {"names beyond ASCII match without regard to case",
       {{u"", u"\u00C4rger"}, {u"\u00C9t\u00E9", u"1"}},
       u"\u00E4RGER",
       {SettingsMode::kRead, u"\u00E9T\u00C9", u""},
       u"1",
       {"[\xC3\x84rger]", "\xC3\x89t\xC3\xA9=1"}},
      {"names are not trimmed",
       ExampleStore().document,
       u"Main",
       {SettingsMode::kRead, u"Width ", u"none"},
       u"none",
       kExample},
      {"Delete of a missing key changes nothing",
       ExampleStore().document,
       u"Main",
       {SettingsMode::kDelete, u"Height", u"t"},
       u"t",
       kExample},
      {"RenameSection of a missing section changes nothing",
       ExampleStore().document,
       u"Command",
       {SettingsMode::kRenameSection, u"", u"New"},
       u"New",
       kExample},
      {"Write with an empty key adds no header",
       ExampleStore().document,
       u"Main",
       {SettingsMode::kWrite, u"", u"x"},
       u"x",
       kExample},
      {"Write ? adds no line", ExampleStore().document, u"Main", {SettingsMode::kWrite, u"?", u"x"}, u"x", kExample},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsStore store;
    store.document = c.document;
    store.CurrentSection = c.section;
    EXPECT_EQ(SettingsAccess(store, c.call.mode, c.call.key, c.call.text), c.returns);
    EXPECT_EQ(FileLines(store.document), c.after);
  }
}

// The section-wide calls do in one pass what the one-key calls do key by key;
// each document here has a shape where the two ways could part: the section
// twice, headers of the name one after another, names in other cases, a
// name written twice, names holding ";", comments and lines that cannot be
// written.
TEST(SettingsAccess, SectionWideCallsMatchTheKeyByKeyCalls) {
  const SettingsLine h{u"", u"MRU"};
  const struct {
    const char* name;
    SettingsDocument document;
    // Written in this order by both ways: one kWrite call for each line on one store, and a single
    // RewriteSection call on the other.
    std::vector<SettingsLine> keys;
  } cases[] = {
      {"section in the middle", ExampleStore().document, {{u"mru1", u"/a/"}, {u"mru2", u"/b/"}, {u"mru3", u"/c/"}}},
      {"no such section", {{u"", u"Main"}, {u"Width", u"380"}}, {{u"mru1", u"/a/"}}},
      {"empty document", {}, {{u"mru1", u"/a/"}, {u"mru2", u"/b/"}}},
      {"nothing to write", ExampleStore().document, {}},
      {"the section twice: writes go to the second",
       {h,
        {u"mru1", u"/old/"},
        {u"", u"Main"},
        {u"Width", u"1"},
        {u"", u"mru"},
        {u"MRU2", u"/x/"},
        {u"k", u"v"},
        {u"", u"Viewer"},
        {u"Selected", u"1"}},
       {{u"mru1", u"/a/"}, {u"mru2", u"/b/"}, {u"K", u"w"}}},
      {"headers of the name one after another",
       {{u"", u"Main"},
        h,
        {u"mru1", u"/1/"},
        {u"", u"Mru"},
        {u"mru2", u"/2/"},
        {u"", u"Main"},
        h,
        {u"mru3", u"/3/"},
        h,
        {u"mru1", u"/4/"}},
       {{u"mru1", u"/a/"}, {u"mru3", u"/c/"}, {u"mru9", u"/z/"}}},
      {"a name written twice, in two cases", {h, {u"mru1", u"/old/"}}, {{u"mru1", u"/a/"}, {u"MRU1", u"/b/"}}},
      {"a key holding ; and a comment",
       {h, {u";note", u""}, {u"a;b", u"/ab/"}, {u"b", u"/b/"}, {u"a", u""}},
       {{u"x", u"1"}}},
      {"what cannot be written is left out",
       ExampleStore().document,
       {{u"mru1", u"/a/\n"}, {u";c", u"x"}, {u"", u"x"}, {u"?", u"x"}, {u"mru\r", u"x"}, {u"mru2", u"/b/"}}},
      {"a duplicate key in the section read",
       {h, {u"mru1", u"/first/"}, {u"MRU1", u"/second/"}, {u"mru2", u""}, {u"mru3", u"/3/"}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two name the same section in different case, Main is another section, and the
    // empty text is the unnamed one. Each document is therefore also tried with sections it may
    // not have.
    for (const Text& section : {Text(u"MRU"), Text(u"mru"), Text(u"Main"), Text()}) {
      SCOPED_TRACE(Utf8FromText(section));
      SettingsStore oneByOne, whole;
      oneByOne.document = whole.document = c.document;
      oneByOne.CurrentSection = whole.CurrentSection = section;

      std::vector<Text> listed;
      const Text names = SettingsAccess(oneByOne, SettingsMode::kRead, u"?", u"");
      // Splits the list at ";". For "mru1;mru2" it reads from 0 up to 4, then from 5 to the end.
      // An empty list must skip the loop, or it would add one read of an empty key. A key holding
      // ";" is split as well: "a;b", "b" and "a" are listed as "a;b;b;a" and give four reads, and
      // ListedValues has to return the same four.
      for (std::size_t from = names.empty() ? Text::npos : 0; from != Text::npos;) {
        const std::size_t end = names.find(u';', from);
        listed.push_back(SettingsAccess(oneByOne, SettingsMode::kRead,
                                        names.substr(from, end == Text::npos ? end : end - from), u""));
        from = end == Text::npos ? end : end + 1;
      }
      // Has to come before the calls below, which change both documents.
      EXPECT_EQ(ListedValues(whole), listed);

      // This removes only the first block of the name, so with a second block the writes land
      // there: mru2 replaces the value of the stored MRU2, K that of k, and mru1 is added after
      // them. With no other block the first accepted write puts the section at the end, and with
      // no keys it stays deleted.
      SettingsAccess(oneByOne, SettingsMode::kDeleteSection, u"", u"");
      for (const SettingsLine& key : c.keys) SettingsAccess(oneByOne, SettingsMode::kWrite, key.Key, key.Value);
      RewriteSection(whole, c.keys);
      // Compares spelling and order too, so RewriteSection must keep the stored case of a name it
      // overwrites, as the single writes do.
      EXPECT_EQ(FileLines(whole.document), FileLines(oneByOne.document));
      EXPECT_EQ(whole.CurrentSection, oneByOne.CurrentSection);
    }
  }
}

}  // namespace
}  // namespace quillbox
