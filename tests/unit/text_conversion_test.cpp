// The conversions of Text: UTF-8 both ways without loss, the ANSI code page,
// and the platform's lower-case mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system.h"
#include "text/text.h"
#include "text/text_list.h"

namespace quillbox {
namespace {

// Runs tables of byte strings and texts through the UTF-8, ANSI and lower-case conversions, and
// checks the list and counting helpers that work beside them. A byte that is no valid UTF-8
// decodes to the unit 0xDC00 plus the byte, and that unit encodes back to the one byte, which
// keeps the round trip lossless. The list tests take TextFromUtf8 and push_back_utf8 as their
// yardstick, so the first table has to hold before their results mean anything.
struct Utf8Case {
  const char* name;
  std::string bytes;
  Text text;
};

TEST(TextConversion, Utf8ToTextAndBackLosesNothing) {
  // Bad sequences are escaped byte by byte: E4 B8 before a z gives DCE4 DCB8 and then a plain z.
  // Overlong forms count as bad too, since accepting them would let two byte strings decode alike
  // and lose which one it was.
  const Utf8Case cases[] = {
      {"ascii", "Width=380", u"Width=380"},
      {"two-byte letter", "caf\xC3\xA9", u"caf\u00E9"},
      {"three-byte letter", "\xE4\xB8\xAD", u"\u4E2D"},
      {"four-byte sign as a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"stray continuation byte", "a\x80z", u"a\xDC80z"},
      {"byte FF", "\xFF", u"\xDCFF"},
      {"sequence cut short at the end", "x\xC3", u"x\xDCC3"},
      {"sequence cut short by ASCII", "\xE4\xB8z", u"\xDCE4\xDCB8z"},
      {"overlong two-byte form", "\xC0\xAF", u"\xDCC0\xDCAF"},
      {"overlong three-byte form", "\xE0\x80\x80", u"\xDCE0\xDC80\xDC80"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
      {"Latin-1 file name", "/tmp/K\xF6ln/", u"/tmp/K\xDCF6ln/"},
      // Runs of ASCII go eight bytes a step: what follows a step is decoded as ever.
      {"letter after two steps of ASCII", "/home/ann/caf\xC3\xA9", u"/home/ann/caf\u00E9"},
      {"stray byte right after a step", "12345678\xFFz", u"12345678\xDCFFz"},
      {"ASCII of a step and a bit", "0123456789", u"0123456789"},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(TextFromUtf8(c.bytes), c.text) << c.name;
    EXPECT_EQ(Utf8FromText(c.text), c.bytes) << c.name;
  }
}

// A start's arguments go into one block as they are decoded: each one must
// come out whole, alone and in order, empty ones included.
TEST(TextConversion, AListOfTextsDecodesEachAsItsOwnText) {
  const std::string arguments[] = {
      "/usr/bin/quillbox", "a.txt", "", "caf\xC3\xA9", "bad\xFF", "x\xC3", "\xF0\x9F\x98\x80", "", "My \"File\".doc"};
  TextList list;
  list.reserve(std::size(arguments), 0);
  for (const std::string& argument : arguments) list.push_back_utf8(argument);
  // Fatal, because the loop below indexes the arguments by the list's items and would run past the
  // array if the list held more.
  ASSERT_EQ(list.size(), std::size(arguments));
  std::size_t i = 0;
  for (TextView text : list) EXPECT_EQ(Text(text), TextFromUtf8(arguments[i++])) << i;
  EXPECT_EQ(i, std::size(arguments));

  list.RemoveFirst();
  TextList expected;
  for (i = 1; i < std::size(arguments); ++i) expected.push_back(TextFromUtf8(arguments[i]));
  EXPECT_EQ(list, expected);
  EXPECT_EQ(list[2], u"caf\u00E9");
  // Counted in UTF-16 units without the removed first text: the surrogate pair counts 2, an
  // escaped byte 1, and the two empty texts nothing, 30 in all.
  EXPECT_EQ(list.TotalLength(), 5u + 4u + 4u + 2u + 2u + 13u);

  // Taken out of a start, as the paths are: the list left behind is empty.
  const TextList taken = std::move(list);
  EXPECT_EQ(taken, expected);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.TotalLength(), 0u);
  EXPECT_EQ(list, TextList());
}

// The window reads a start's arguments as one block, eight bytes a step
// where it can: each text must come out as push_back_utf8 makes it, wherever
// its NUL or its first byte beyond ASCII falls in a step.
TEST(TextConversion, ABlockOfNulEndedTextsGivesEachTextAsItsOwn) {
  // Counted from the block's start, the NULs of the list from a to klmnopqrs lie at 1, 4, 8, 13,
  // 19 and so on, so at places 1, 4, 0, 5 and 3 of a step. In the next list the byte C3 is the
  // last of the first step.
  const std::vector<std::string> lists[] = {
      {"/usr/bin/quillbox", "a.txt", "", "caf\xC3\xA9", "bad\xFF", "x\xC3", "\xF0\x9F\x98\x80", "", "My \"File\".doc"},
      {"f/00001", "f/00002", "f/00003"},  // a NUL at the end of each step
      {"", "", ""},
      {"a", "bc", "def", "ghij", "klmno", "pqrstu", "vwxyzab", "cdefghij", "klmnopqrs"},
      {"1234567\xC3\xA9", "12345678\xFF", "123456789\xE4\xB8\xAD/x", "\x80"},
      {"/home/ann/a rather long folder name/and a file name.txt", "z"},
      {"\x7F\x01\x1F", "tab\there"},
  };
  for (const auto& texts : lists) {
    std::string block;
    TextList expected;
    expected.push_back(u"kept");
    for (const std::string& text : texts) {
      block += text;
      // Appended as a char: the literal "\0" would count as an empty C string and add nothing.
      block += '\0';
      expected.push_back_utf8(text);
    }
    SCOPED_TRACE(texts.front());
    TextList list;
    list.push_back(u"kept");
    list.AppendUtf8Texts(block);
    EXPECT_EQ(list, expected);
    // Bytes after the last NUL are no text.
    TextList cut;
    cut.push_back(u"kept");
    cut.AppendUtf8Texts(block + "no end");
    EXPECT_EQ(cut, expected);
  }
  TextList none;
  none.AppendUtf8Texts("no NUL at all");
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.TotalLength(), 0u);
}

TEST(TextConversion, CountZeroBytesCountsEachNulOnce) {
  // Lengths are given outright because a string made from a bare literal would end at its first
  // NUL. A 01 stands next to a NUL because arithmetic on whole words can borrow across bytes and
  // make it look like zero.
  const std::string cases[] = {
      std::string(),
      std::string(1, '\0'),
      std::string(8, '\0'),
      std::string(17, '\0'),
      std::string("a\0b\0c\0d\0", 8),
      // Beside bytes with bit 7 set, and the bytes just above and below NUL.
      std::string("\x80\0\xFF\0\x01\0\x7F\0", 8),
      std::string("\0\xFF\xFF\xFF\xFF\xFF\xFF\0\0\x01", 10),
      std::string("\x01\x01\x01\x01\x01\x01\x01\x01\x01", 9),
      std::string("\xFF\xFE\x80\x81\0\0\0\x80\x7F\0\xFF", 11),
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(CountZeroBytes(bytes), static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0')))
        << bytes.size();
  }
}

// std::count goes unit by unit and gives the expected number. U+012F has the byte 2F low and
// U+2F00 has it high, yet neither is a slash: that text holds four.
TEST(TextConversion, CountOfCountsEachUnitOnce) {
  // Units that differ from "/" in one bit, in the other byte, or by a carry.
  const Text cases[] = {
      u"",
      u"/",
      u"////",
      u"a/b/c/d/e",
      u"\u012F/\u2F00/\uFFFF/\u802F/",
      u"/\u002E\u0030\u002F\u0000\u7FFF\u8000/",
      u"\\/\\/\\",
      u"f/00001f/00002",
  };
  for (const Text& text : cases) {
    for (const char16_t unit : {u'/', u'\\', u'\0'}) {
      EXPECT_EQ(CountOf(text, unit), static_cast<std::size_t>(std::count(text.begin(), text.end(), unit)))
          << Utf8FromText(text) << " " << static_cast<int>(unit);
    }
  }
}

// Checked in one direction only: the decoder turns ED A0 80 into three byte escapes, so these
// texts don't come back. For U+DC41 the bits split into 1101, 110001 and 000001, which gives ED B1
// 81.
TEST(TextConversion, LoneSurrogatesOutsideTheByteEscapesUseTheThreeByteForm) {
  // The literal is split before the a because \x takes every hex digit that follows and would
  // swallow it.
  const Utf8Case cases[] = {
      {"lone high surrogate", "\xED\xA0\x80", u"\xD800"},
      {"high surrogate before a letter",
       "\xED\xA0\x80"
       "a",
       u"\xD800"
       u"a"},
      {"low surrogate below the byte escapes", "\xED\xB1\x81", u"\xDC41"},
      {"reversed pair", "\xED\xB8\x80\xED\xA0\xBD", u"\xDE00\xD83D"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(Utf8FromText(c.text), c.bytes) << c.name;
}

TEST(TextConversion, AnsiIsWindows1252) {
  // Windows-1252 assigns no character to 81, 8D, 8F, 90 and 9D; each maps to the C1 control of the
  // same value, so these bytes survive the round trip as well.
  const Utf8Case cases[] = {
      {"ascii", "key=1", u"key=1"},
      {"e acute", "\xE9", u"\u00E9"},
      {"euro sign", "\x80", u"\u20AC"},
      {"Y diaeresis", "\x9F", u"\u0178"},
      {"left double quote", "\x93", u"\u201C"},
      {"the five undefined bytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
      {"undefined byte between letters",
       "a\x81"
       "b",
       u"a\u0081b"},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(sys::TextFromAnsi(c.bytes), c.text) << c.name;
    // Starts as the opposite of the expected answer, so a call that leaves it unset fails the
    // test.
    bool exact = false;
    EXPECT_EQ(sys::AnsiFromText(c.text, &exact), c.bytes) << c.name;
    EXPECT_TRUE(exact) << c.name;
  }
}

TEST(TextConversion, EveryAnsiByteComesBack) {
  std::string all;
  // The counter is an int since an unsigned char could never reach 256 and the loop would not end.
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const Text text = sys::TextFromAnsi(all);
  EXPECT_EQ(text.size(), all.size());
  bool exact = false;
  EXPECT_EQ(sys::AnsiFromText(text, &exact), all);
  EXPECT_TRUE(exact);
}

TEST(TextConversion, CharactersWithoutAnAnsiFormAreReported) {
  // U+0080 has no byte because 80 stands for the euro sign, while U+0081 does have one. U+0113
  // must become a question mark and not a plain e, which would name a different file.
  const Utf8Case cases[] = {
      {"CJK letter", "a?b", u"a\u4E2Db"},
      {"surrogate pair counts once", "?", u"\xD83D\xDE00"},
      {"lone surrogate", "x?", u"x\xDC80"},
      {"C1 control that stands for no byte", "?", u"\u0080"},
      {"letter a best fit would turn into another", "C:\\T?st\\", u"C:\\T\u0113st\\"},
  };
  for (const Utf8Case& c : cases) {
    bool exact = true;
    EXPECT_EQ(sys::AnsiFromText(c.text, &exact), c.bytes) << c.name;
    EXPECT_FALSE(exact) << c.name;
  }
}

struct LowerCaseCase {
  const char* name;
  Text text;
  Text lower;
};

TEST(TextConversion, LowerCaseMapsEachCodePoint) {
  // U+10400 is the pair D801 DC00 and maps to U+10428, D801 DC28, so a pair has to be joined
  // before it is looked up. The unit DCC4 stands for the raw byte C4, not for a letter, and stays
  // as it is.
  const LowerCaseCase cases[] = {
      {"ascii", u"MRU1 Width", u"mru1 width"},
      {"Latin-1 letters", u"\u00C4RGER \u00C9T\u00C9", u"\u00E4rger \u00E9t\u00E9"},
      {"Greek", u"\u03A3\u0391", u"\u03C3\u03B1"},
      {"Kelvin sign", u"\u212A", u"k"},
      {"title-case digraph", u"\u01C4", u"\u01C6"},
      {"Deseret capital outside the first plane", u"\xD801\xDC00", u"\xD801\xDC28"},
      {"lone high surrogate", u"A\xD801", u"a\xD801"},
      {"lone low surrogate",
       u"\xDC00"
       u"B",
       u"\xDC00"
       u"b"},
      {"escaped byte", u"\xDCC4", u"\xDCC4"},
      {"empty", u"", u""},
  };
  for (const LowerCaseCase& c : cases) EXPECT_EQ(sys::LowerCase(c.text), c.lower) << c.name;
}

// SameLowerCase relies on this to turn away texts of different lengths.
TEST(TextConversion, LowerCaseKeepsTheLengthOfEveryCodePoint) {
  Text every;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    // U+10400 lies hex 400 above 10000: shifted right by 10 that gives 1, hence D801, and its low
    // ten bits are 0, hence DC00.
    if (code >= 0x10000) {
      every += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      every += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      every += static_cast<char16_t>(code);
    }
  }
  const Text lower = sys::LowerCase(every);
  // Equal totals alone could hide one letter growing and another shrinking, so the loop also
  // compares where the surrogates stand; it indexes both texts, which needs equal sizes first.
  ASSERT_EQ(lower.size(), every.size());
  for (std::size_t i = 0; i < every.size(); ++i) {
    const bool pairBefore = every[i] >= 0xD800 && every[i] <= 0xDFFF;
    const bool pairAfter = lower[i] >= 0xD800 && lower[i] <= 0xDFFF;
    ASSERT_EQ(pairBefore, pairAfter) << "unit " << i;
  }
}

struct SameCase {
  Text a;
  Text b;
  bool same;
};

TEST(TextConversion, SameLowerCaseAgreesWithLowerCase) {
  // DCC4 and DCE4 stand for the bytes C4 and E4, upper and lower case of one letter in Latin-1,
  // but as escapes they must differ.
  const SameCase cases[] = {
      {u"Main", u"mAIN", true},
      {u"MRU1", u"mru1", true},
      {u"Width", u"Widt", false},
      {u"Widt", u"Width", false},
      {u"", u"", true},
      {u"a", u"", false},
      {u"\u00C4rger", u"\u00E4RGER", true},
      {u"\u212A", u"K", true},
      {u"\xD801\xDC00", u"\xD801\xDC28", true},
      {u"\xD801", u"\xD801", true},
      {u"\xD801", u"\xD801\xDC00", false},
      {u"\xDCC4", u"\xDCE4", false},
      {u"mru10", u"mru1", false},
      {u"mru12", u"mru13", false},
      {u"Mru13", u"mRU13", true},
      {u"\u212A1", u"k1", true},
      {u"x\u212A", u"xk", true},
  };
  for (const SameCase& c : cases) {
    EXPECT_EQ(sys::SameLowerCase(c.a, c.b), c.same) << Utf8FromText(c.a) << " / " << Utf8FromText(c.b);
    // Holds the table itself against the full conversion, so the direct comparison and LowerCase
    // can't drift apart unnoticed.
    EXPECT_EQ(sys::LowerCase(c.a) == sys::LowerCase(c.b), c.same) << Utf8FromText(c.a) << " / " << Utf8FromText(c.b);
  }
}

}  // namespace
}  // namespace quillbox
