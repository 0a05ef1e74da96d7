// The file-name rules, one table each.
#include <gtest/gtest.h>

#include "text/file_names.h"

namespace quillbox {
namespace {

// The input and the result wanted for it. The trimming test uses the same pair for plain texts
// that are no paths.
struct PartCase {
  Text path;
  Text part;
};

// Failure messages are written to a narrow stream, so the UTF-16 text is converted first.
std::string Shown(const Text& text) { return Utf8FromText(text); }

TEST(FileNames, FolderPart) {
  // The folder keeps its last separator, of either kind. One leading quote is dropped, so a second
  // one stays. A bar ends the path: of C:\one|D:\two\three just C:\one is read, which gives C:\.
  const PartCase cases[] = {
      {u"C:\\Work\\backup.zip", u"C:\\Work\\"},
      {u"/home/ann/backup.zip", u"/home/ann/"},
      {u"C:\\a/b\\c.zip", u"C:\\a/b\\"},
      {u"\"C:\\Work\\backup.zip\"", u"C:\\Work\\"},
      {u"\"\"C:\\x\\y", u"\"C:\\x\\"},
      {u"C:\\Work\\", u"C:\\Work\\"},
      {u"backup.zip", u""},
      {u"", u""},
      {u"C:\\one|D:\\two\\three", u"C:\\"},
      {u"|C:\\Work\\", u""},
  };
  for (const PartCase& c : cases) EXPECT_EQ(FolderPart(c.path), c.part) << Shown(c.path);
}

TEST(FileNames, FilePart) {
  // A closing quote ends the name, so the -r after it is not part of the result.
  const PartCase cases[] = {
      {u"C:\\Work\\backup.zip", u"backup.zip"},
      {u"/home/ann/backup.zip", u"backup.zip"},
      {u"C:\\a\\b/c.7z", u"c.7z"},
      {u"\"C:\\Work\\backup.zip\"", u"backup.zip"},
      {u"\"backup.zip\" -r", u"backup.zip"},
      {u"backup.zip", u"backup.zip"},
      {u"C:\\Work\\", u""},
      {u"", u""},
  };
  for (const PartCase& c : cases) EXPECT_EQ(FilePart(c.path), c.part) << Shown(c.path);
}

TEST(FileNames, Extension) {
  // The last dot of the file name decides, so backup.tar.gz gives gz, while a dot in a folder's
  // name does not count. Letter case is kept.
  const PartCase cases[] = {
      {u"backup.zip", u"zip"},
      {u"backup.tar.gz", u"gz"},
      {u"C:\\my.files\\backup.7z", u"7z"},
      {u"Backup.ZIP", u"ZIP"},
      {u".zip", u"zip"},
      {u"\"C:\\Work\\backup.zip\"", u"zip"},
      {u"backup.zip\" -r", u"zip"},
      {u"backup.", u""},
      {u"backup", u""},
      {u"C:\\my.files\\backup", u""},
      {u"/home/ann/my.files/backup", u""},
      {u"", u""},
  };
  for (const PartCase& c : cases) EXPECT_EQ(Extension(c.path), c.part) << Shown(c.path);
}

TEST(FileNames, AcceptableName) {
  struct Case {
    Text name;
    bool acceptable;
  };
  // Control characters below U+0020 are refused, but U+007F passes. The row with a NUL gives its
  // length, 3, since the text would otherwise end at the NUL.
  const Case cases[] = {
      {u"backup.zip", true},
      {u" backup .zip", true},
      {u"\u00E4\u4E2D.7z", true},
      {u"\x7F", true},
      {u"", false},
      {u"a\tb", false},
      {u"a\x1F", false},
      {Text(u"a\0b", 3), false},
      {u"a\"b", false},
      {u"a\\b", false},
      {u"a/b", false},
      {u"a:b", false},
      {u"a*b", false},
      {u"a?b", false},
      {u"a<b", false},
      {u"a>b", false},
      {u"a|b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAcceptableName(c.name), c.acceptable) << Shown(c.name);
}

TEST(FileNames, TrimmingRemovesSpacesOnly) {
  // Tabs and no-break spaces stay, and so do spaces between words.
  const PartCase cases[] = {
      {u"  backup.zip  ", u"backup.zip"},     {u"a b", u"a b"}, {u"\tbackup\t", u"\tbackup\t"},
      {u" \u00A0x\u00A0 ", u"\u00A0x\u00A0"}, {u"   ", u""},    {u"", u""},
  };
  for (const PartCase& c : cases) EXPECT_EQ(TrimSpaces(c.path), c.part) << Shown(c.path);
}

}  // namespace
}  // namespace quillbox
