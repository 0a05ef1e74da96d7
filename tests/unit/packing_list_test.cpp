// The command-line rule, path expansion and the packing list's bytes.
#include "archive/packing_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "archive/literal_items.h"
#include "program/archive_fixture.h"

namespace quillbox::archive_test {
namespace {

struct SplitCase {
  const char16_t* commandLine;
  std::vector<Text> items;
};

TEST(SplitCommandLine, FollowsTheQuoteAndSpaceRule) {
  const SplitCase cases[] = {
      {u"prog", {u"prog"}},
      {u"", {}},
      {u"   ", {}},
      {u"prog a.txt \"My File.doc\"", {u"prog", u"a.txt", u"My File.doc"}},
      {u"\"C:\\Program Files\\q.exe\" a", {u"C:\\Program Files\\q.exe", u"a"}},
      {u"prog    a     b   ", {u"prog", u"a", u"b"}},  // runs of spaces, trailing ones make nothing
      {u"prog \"\"", {u"prog", u""}},                  // a pair of quotes is an empty parameter
      {u"prog \"\" \"\"", {u"prog", u"", u""}},
      {u"prog \"a b\"c", {u"prog", u"a b", u"c"}},  // splitting goes on right after the quote
      {u"prog x\"y", {u"prog", u"x\"y"}},           // a quote inside a word is kept
      {u"prog x\"y z\"", {u"prog", u"x\"y", u"z\""}},
      {u"prog \"open to the end", {u"prog", u"open to the end"}},
      {u"prog a\tb", {u"prog", u"a\tb"}},                                    // a tab is an ordinary character
      {u"prog C:\\dir\\ \"D:\\x\\\"", {u"prog", u"C:\\dir\\", u"D:\\x\\"}},  // backslashes are ordinary
      {u"prog \"\"\"", {u"prog", u"", u""}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.commandLine), c.items) << U(c.commandLine);
    // The parameters alone, and whether there are any, by the same rule.
    TextList parameters;
    for (std::size_t i = 1; i < c.items.size(); ++i) parameters.push_back(c.items[i]);
    EXPECT_EQ(CommandLineParameters(c.commandLine), parameters) << U(c.commandLine);
    EXPECT_EQ(CommandLineHasParameters(c.commandLine), !parameters.empty()) << U(c.commandLine);
  }
}

TEST(StartParameters, DropsTheProgramPathOnBothSystems) {
  StartInfo windows;
  windows.hasCommandLineText = true;
  windows.commandLineText = u"\"C:\\Q\\Quillbox.exe\" a.txt \"My File.doc\"";
  EXPECT_EQ(StartParameters(windows), (TextList{u"a.txt", u"My File.doc"}));
  EXPECT_TRUE(HasStartParameters(windows));

  // POSIX arguments are already split by the shell: each is taken as given.
  StartInfo posix;
  posix.arguments = {u"/usr/bin/quillbox", u"My \"File\".doc", u"", u"  x  "};
  EXPECT_EQ(StartParameters(posix), (TextList{u"My \"File\".doc", u"", u"  x  "}));
  EXPECT_TRUE(HasStartParameters(posix));
  // Taken out rather than copied, with the same result.
  EXPECT_EQ(TakeStartParameters(posix), (TextList{u"My \"File\".doc", u"", u"  x  "}));

  StartInfo bare;
  bare.arguments = {u"/usr/bin/quillbox"};
  EXPECT_TRUE(StartParameters(bare).empty());
  EXPECT_FALSE(HasStartParameters(bare));
}

class ExpandPathTest : public ArchiveTest {};

TEST_F(ExpandPathTest, RemovesReferencesLeftUnexpandedPairingFromTheLeft) {
  environment.Set("QB_DEFINED", "D");
  environment.Set("a", std::nullopt);
  environment.Set("b", std::nullopt);
  environment.Set("c", std::nullopt);
  environment.Set("d", std::nullopt);
  environment.Set("B", std::nullopt);
  const struct {
    const char16_t* path;
    const char16_t* expanded;
  } cases[] = {
      {u"a%b%c%d%e", u"ace"},
      {u"5%\\%B%", u"5B%"},
      {u"50%", u"50%"},
      {u"no reference", u"no reference"},
      {u"x%QB_DEFINED%y", u"xDy"},
      {u"x%qb_defined%y%undefined%z", u"xDyz"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPath(c.path), c.expanded) << U(c.path);
}

TEST_F(ExpandPathTest, TempIsThePrivateFolderAndWithoutOneTheListPathFallsToTheRoot) {
  const Text separator = T(testing::kSeparator);
  EXPECT_EQ(U(ExpandPath(u"%temp%" + separator + u"PackList.txt")), U8(PackingListPath()));
  EXPECT_EQ(U(ExpandPath(u"%TEMP%" + separator + u"PackList.txt")), U8(PackingListPath()));

  // No safe private folder: temp is undefined and its reference is removed.
  LoseThePrivateFolder();
  EXPECT_EQ(ExpandPath(u"%temp%" + separator + u"PackList.txt"), separator + u"PackList.txt");
}

class PackingListTest : public ArchiveTest {
 protected:
  // A start's list, its lines made as they come or beforehand (as a start
  // with many parameters makes them while its toolkit starts): the file and
  // the list's state must be the same.
  void WriteStartList(bool linesBeforehand) {
    if (linesBeforehand) {
      WritePackingList(program.archive, program.start, PackingListLinesOf(StartParameters(program.start)));
    } else {
      WritePackingList(program.archive, program.start);
    }
  }
};

TEST_F(PackingListTest, WritesUtf8WithMarkAndCrLfAfterEveryLine) {
  const struct {
    std::vector<std::string> parameters;
    std::string bytes;
    const char16_t* label;
    bool wildcard;
  } cases[] = {
      {{"a.txt", "My File.doc"},
       "\xEF\xBB\xBF"
       "a.txt\r\nMy File.doc\r\n",
       u"2 items in packing list",
       false},
      {{"\xC3\xA9t\xC3\xA9.txt"}, "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9.txt\r\n", u"1 items in packing list", false},
      {{"a", "", "b"},
       "\xEF\xBB\xBF"
       "a\r\n\r\nb\r\n",
       u"3 items in packing list",
       false},
      {{"-x", "@list", "a*", "../rel/path"},
       "\xEF\xBB\xBF-x\r\n@list\r\na*\r\n../rel/path\r\n",
       u"4 items in packing list",
       true},
      {{"\xC3\xA9?", "b"}, "\xEF\xBB\xBF\xC3\xA9?\r\nb\r\n", u"2 items in packing list", true},
  };
  for (const bool linesBeforehand : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.parameters.front() + (linesBeforehand ? ", lines made beforehand" : ""));
      program = Program();
      StartWith(c.parameters);
      WriteStartList(linesBeforehand);
      EXPECT_EQ(program.archive.wildcardItems, c.wildcard);
      EXPECT_EQ(program.archive.PackCount, static_cast<int>(c.parameters.size()));
      EXPECT_EQ(program.archive.packCountLabel, c.label);
      EXPECT_TRUE(program.archive.packingListWritten);
      EXPECT_EQ(U(program.archive.packingListPath), PackingListPath().string());
      EXPECT_EQ(ReadFile(PackingListPath()), c.bytes);
    }
  }
}

TEST_F(PackingListTest, ReplacesALongerOldListCompletely) {
  WriteFile(PackingListPath(),
            "\xEF\xBB\xBF"
            "old-1\r\nold-2\r\nold-3\r\nold-4\r\n");
  StartWith({"new"});
  WritePackingList(program.archive, program.start);
  EXPECT_EQ(ReadFile(PackingListPath()), "\xEF\xBB\xBFnew\r\n");
}

TEST_F(PackingListTest, WithoutParametersTouchesNothing) {
  WriteFile(PackingListPath(), "left by an earlier start");
  StartWith({});
  WritePackingList(program.archive, program.start);
  EXPECT_EQ(program.archive.PackCount, 0);
  EXPECT_TRUE(program.archive.packCountLabel.empty());
  EXPECT_FALSE(program.archive.packingListWritten);
  EXPECT_EQ(ReadFile(PackingListPath()), "left by an earlier start");
}

#ifndef _WIN32  // a link planted by another user is a POSIX risk: on Windows making one takes a privilege
TEST_F(PackingListTest, DoesNotWriteThroughALinkPlantedAtTheListPath) {
  const fs::path victim = root / "victim.txt";
  WriteFile(victim, "precious");
  fs::create_symlink(victim, PackingListPath());
  StartWith({"a.txt"});
  WritePackingList(program.archive, program.start);
  EXPECT_FALSE(program.archive.packingListWritten);
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(program.archive.packCountLabel, u"1 items in packing list");
}
#endif

// 7-Zip trims each line, drops its quotes, skips a leading mark and refuses a
// list with bytes that are no UTF-8; a line end would split a name in two,
// one of them perhaps a file the user never chose. Such names stay off the
// list and reach the packer as arguments.
TEST_F(PackingListTest, NamesALineCannotCarryStayOffTheList) {
  const struct {
    std::vector<std::string> parameters;
    std::string bytes;
    std::vector<std::string> unlisted;
  } cases[] = {
      {{"a.txt", "innocent\n/home/ann/.ssh/id_ed25519"}, "a.txt\r\n", {"innocent\n/home/ann/.ssh/id_ed25519"}},
      {{"carriage\rreturn.txt", "tab\t"}, "", {"carriage\rreturn.txt", "tab\t"}},
      {{" sp", "tr ", "\"qu\"", "mid\"quote", "x y"}, "x y\r\n", {" sp", "tr ", "\"qu\"", "mid\"quote"}},
      {{"bad\xFF"
        "name",
        "caf\xE9", "good\xC3\xA9"},
       "good\xC3\xA9\r\n",
       {"bad\xFF"
        "name",
        "caf\xE9"}},
      {{"\xEF\xBB\xBFmarked", "in\xEF\xBB\xBFside"}, "in\xEF\xBB\xBFside\r\n", {"\xEF\xBB\xBFmarked"}},
  };
  for (const bool linesBeforehand : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.parameters.back() + (linesBeforehand ? ", lines made beforehand" : ""));
      program = Program();
      StartWith(c.parameters);
      WriteStartList(linesBeforehand);
      EXPECT_TRUE(program.archive.packingListWritten);
      EXPECT_EQ(ReadFile(PackingListPath()), "\xEF\xBB\xBF" + c.bytes);
      std::vector<std::string> unlisted;
      for (const Text& item : program.archive.unlistedItems) unlisted.push_back(U(item));
      EXPECT_EQ(unlisted, c.unlisted);
      EXPECT_EQ(program.archive.PackCount, static_cast<int>(c.parameters.size()));
    }
  }
}

// The one-pass line writer start-up uses must say what the two tests and the
// encoder say, for names of ASCII (its quick path) and all others alike.
TEST(WriteListLine, AgreesWithTheLineRulesAndTheEncoder) {
  const Text items[] = {
      u"",           u"a",       u"../rel/path",   u" a",           u"a ",
      u" ",          u"a b",     u"a\"b",          u"\"",           u"a*b",
      u"?",          u"*\"",     u"tab\t",         u"x\x1F",        u"\x7F",
      u"\u00E9",     u" \u00E9", u"\u00E9 ",       u"\u00E9*",      u"\u00E9?\"",
      u"a\u00E9\nb", u"\uFEFFa", u"a\uFEFF",       u"\u4E2D\u6587", u"\xD83D\xDE00",
      u"a\xD800",    u"\xDE00x", u"bad\xDCFFname", u"\xD800*",      u"\xDBFF\xDFFF?",
  };
  for (const Text& item : items) {
    SCOPED_TRACE(U(item));
    std::string line(3 * item.size() + 2, '?');
    for (const bool before : {false, true}) {
      bool wildcard = before;
      const char* end = WriteListLine(line.data(), item, wildcard);
      EXPECT_EQ(wildcard, before || HoldsWildcard(item));
      if (!ListLineIsLiteral(item)) {
        EXPECT_EQ(end, nullptr);
        continue;
      }
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(std::string(static_cast<const char*>(line.data()), end), Utf8FromText(item) + "\r\n");
    }
  }
}

// A start's list of plain names is written in one go, four characters a
// step: the lines must be the line writer's, byte for byte and no byte
// beyond, and a list with any other name is left to the line writer whole.
TEST(WritePlainListLines, WritesTheLineWritersLinesOrNothing) {
  const std::vector<Text> lists[] = {
      {u"a", u"", u"bc"},
      {u"abcde", u"", u""},  // a step past a short name, with empty lines after it
      {u"abcdefg", u"x"},
      {u"f/00001", u"f/00002", u"f/00003", u"f/00004"},
      {u"a", u"ab", u"abc", u"abcd", u"abcde", u"abcdefgh", u"abcdefghi"},
      {u"-x", u"@list", u"a*", u"../rel/path"},
      {u"what?", u"x"},
      {u"\x7F~", u"x y"},
      {u""},
      {u"caf\u00E9", u"a"},
      {u"a", u" b"},
      {u"a ", u"b"},
      {u"tab\t", u"b"},
      {u"mid\"quote"},
      {u"a", u"b*", u"\x1F"},
      {u"abc", u"\uFEFFa"},
  };
  for (const auto& items : lists) {
    SCOPED_TRACE(U(items.back()));
    TextList list;
    std::string expected;
    bool plain = true;
    bool expectedWildcard = false;
    for (const Text& item : items) {
      list.push_back(item);
      plain = plain && ListLineIsLiteral(item) &&
              std::all_of(item.begin(), item.end(), [](char16_t c) { return c < 0x80; });
      expected += Utf8FromText(item) + "\r\n";
      expectedWildcard = expectedWildcard || HoldsWildcard(item);
    }
    // Room for the lines as the list file's writer gives it, and a guard.
    const std::size_t room = list.TotalLength() + 2 * list.size();
    const std::string guard = "guard!";
    std::string bytes(room, '?');
    bytes += guard;
    for (const bool before : {false, true}) {
      bool wildcard = before;
      const char* end = WritePlainListLines(bytes.data(), list, wildcard);
      EXPECT_EQ(bytes.substr(room), guard);
      if (!plain) {
        EXPECT_EQ(end, nullptr);
        EXPECT_EQ(wildcard, before);
        continue;
      }
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(std::string(static_cast<const char*>(bytes.data()), end), expected);
      EXPECT_EQ(wildcard, before || expectedWildcard);
    }
  }
}

TEST_F(PackingListTest, WithoutAPrivateFolderNothingIsWritten) {
  LoseThePrivateFolder();
  for (const bool linesBeforehand : {false, true}) {
    program = Program();
    StartWith({"a.txt", "line\nend"});
    WriteStartList(linesBeforehand);
    EXPECT_FALSE(program.archive.packingListWritten);
    // The root folder's list is never used, so it is never named either.
    EXPECT_EQ(program.archive.packingListPath, u"");
    EXPECT_TRUE(program.archive.unlistedItems.empty());
    EXPECT_EQ(program.archive.PackCount, 2);
  }
}

}  // namespace
}  // namespace quillbox::archive_test
