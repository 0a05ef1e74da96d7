// Reading 7-Zip's progress from its output, what a console would have shown
// of that output, and shortening texts in the middle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/packer_progress.h"

namespace quillbox {
namespace {

// A progress line as 7-Zip writes it to a pipe: the text, then as many
// backspaces, blanks over it and backspaces again.
std::string Rewritten(const std::string& line) {
  const std::string back(line.size(), '\b');
  return line + back + std::string(line.size(), ' ') + back;
}

TEST(PackerProgressTest, ReadsPercentAndItemFromTheRewrittenLine) {
  const struct {
    const char* what;
    std::vector<std::string> chunks;
    int percent;
    std::string item;
  } cases[] = {
      {"nothing yet", {"\n7-Zip 23.01 (x64)\n\nScanning the drive:\n2 files, 9 bytes\n"}, -1, ""},
      {"one line", {Rewritten("  0% + big.bin")}, 0, "big.bin"},
      {"with the count of items", {Rewritten("  7% 3 + docs/report one.txt")}, 7, "docs/report one.txt"},
      {"the latest wins", {Rewritten(" 10% 1 + a.txt") + Rewritten(" 42% 2 U b.txt")}, 42, "b.txt"},
      {"a line split across reads", {" 55% 4 + long", " name\b"}, 55, "long name"},
      {"only a percent", {Rewritten(" 99%")}, 99, ""},
      {"the last line, at 100", {Rewritten(" 90% 1 + a.txt") + Rewritten("100% 2 + b.txt")}, 100, "b.txt"},
      {"on a console", {" 12% + a.txt\r 13% + b.txt\r"}, 13, "b.txt"},
      {"no percent sign", {Rewritten("Creating archive: x.zip")}, -1, ""},
      {"not a percentage", {Rewritten("1234% + x")}, -1, ""},
      {"not below 100", {Rewritten("101% + x")}, -1, ""},
      // A runaway line is kept to its first 4096 bytes, whole or in pieces.
      {"a name too long to keep", {Rewritten(" 8% 1 + " + std::string(5000, 'n'))}, 8, std::string(4088, 'n')},
      {"a name too long, split",
       {" 8% 1 + " + std::string(3000, 'n'), std::string(2000, 'n') + "\b"},
       8,
       std::string(4088, 'n')},
      {"non-ASCII names", {Rewritten(" 3% + \xC3\xA9t\xC3\xA9.txt")}, 3, "\xC3\xA9t\xC3\xA9.txt"},
  };
  for (const auto& c : cases) {
    ProgressReader reader;
    for (const std::string& chunk : c.chunks) ReadProgress(reader, chunk);
    EXPECT_EQ(reader.latest.percent, c.percent) << c.what;
    EXPECT_EQ(Utf8FromText(reader.latest.item), c.item) << c.what;
  }
}

TEST(PackerProgressTest, ConsoleTextLeavesNothingOfRewrittenLines) {
  const struct {
    std::string output;
    std::string shown;
  } cases[] = {
      {"Scanning\n" + Rewritten(" 40% + a.txt") + "ERROR: disk full\n", "Scanning\nERROR: disk full\n"},
      {"Windows lines\r\nstay\r\n", "Windows lines\r\nstay\r\n"},
      {"old\rnew\n", "new\n"},
      {"a\n\b\bb\n", "a\nb\n"},  // a backspace never reaches into the line before
  };
  for (const auto& c : cases) EXPECT_EQ(ConsoleText(c.output), c.shown) << c.output;
}

TEST(ShortenInMiddleTest, KeepsStartAndEndAndNeverSplitsAPair) {
  const Text pair = u"\U0001F600";  // one character in two code units
  const struct {
    Text text;
    std::size_t length;
    Text expected;
  } cases[] = {
      {u"short", 5, u"short"},
      {u"abcdefghij", 5, u"ab\u2026ij"},
      {u"abcdefghij", 6, u"abc\u2026ij"},
      {u"abcdefghij", 1, u"\u2026"},
      {u"abcdefghij", 0, u""},
      {u"a" + pair + u"bcdef" + pair + u"g", 6, u"a" + pair + u"\u2026g"},
      {u"ab" + pair + u"cdefgh", 6, u"ab\u2026gh"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenInMiddle(c.text, c.length), c.expected) << c.length;
}

}  // namespace
}  // namespace quillbox
