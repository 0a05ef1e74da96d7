// The path rules of both systems, whichever system the tests run on.
#include <gtest/gtest.h>

#include "text/paths.h"

namespace quillbox {
namespace {

// Each test here is a table run through one path function, with the rules passed in as a value. A
// path divides after its last separator and the folder part keeps that separator, so in each row
// folder plus name gives back the path. "C:/mixed\folders/x.zip" shows both Windows separators in
// use at once, dividing after the last slash.
TEST(PathRulesTest, DivideAndJoinPathsAsEachSystemDoes) {
  const struct {
    const char* system;
    PathRules rules;
    const char16_t* path;
    const char16_t* folder;
    const char16_t* name;
  } cases[] = {
      {"Windows", kWindowsPaths, u"C:\\Users\\Ann\\report.txt", u"C:\\Users\\Ann\\", u"report.txt"},
      {"Windows", kWindowsPaths, u"C:/mixed\\folders/x.zip", u"C:/mixed\\folders/", u"x.zip"},
      {"Windows", kWindowsPaths, u"report.txt", u"", u"report.txt"},
      {"Windows", kWindowsPaths, u"D:\\", u"D:\\", u""},
      // A backslash is a character of a POSIX name, and so are quotes and "|".
      {"POSIX", kPosixPaths, u"/home/ann/back\\slash \"q\"|x", u"/home/ann/", u"back\\slash \"q\"|x"},
      {"POSIX", kPosixPaths, u"/", u"/", u""},
      {"POSIX", kPosixPaths, u"relative", u"", u"relative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + Utf8FromText(c.path));
    EXPECT_EQ(FolderOfPath(c.path, c.rules), Text(c.folder));
    EXPECT_EQ(NameOfPath(c.path, c.rules), Text(c.name));
  }
}

// On Windows a drive counts only with a separator after its colon, so "c:/a.txt" is absolute and
// "C:a.txt" is not; two leading backslashes count as well. On POSIX only a leading slash counts,
// which makes "C:/a.txt" and "\a.txt" ordinary relative names.
TEST(PathRulesTest, APathIsAbsoluteWhenTheCurrentFolderDoesNotMatter) {
  const struct {
    const char* system;
    PathRules rules;
    const char16_t* path;
    bool absolute;
  } cases[] = {
      {"Windows", kWindowsPaths, u"C:\\Users\\a.txt", true},
      {"Windows", kWindowsPaths, u"c:/a.txt", true},
      {"Windows", kWindowsPaths, u"\\\\server\\share\\a.txt", true},
      {"Windows", kWindowsPaths, u"C:a.txt", false},  // the drive's own current folder
      {"Windows", kWindowsPaths, u"sub\\a.txt", false},
      {"Windows", kWindowsPaths, u"", false},
      {"POSIX", kPosixPaths, u"/home/a.txt", true},
      {"POSIX", kPosixPaths, u"C:/a.txt", false},
      {"POSIX", kPosixPaths, u"\\a.txt", false},
      {"POSIX", kPosixPaths, u"./a.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAbsolutePath(c.path, c.rules), c.absolute) << c.system << " " << Utf8FromText(c.path);
  }
}

// A separator is added only when the last character is not already one under the given rules.
// "/odd\" therefore still gets its slash on POSIX, where the backslash belongs to the name. An
// empty folder is no exception on Windows and becomes a lone separator.
TEST(PathRulesTest, AFolderGetsOneTrailingSeparatorOfItsSystem) {
  const struct {
    PathRules rules;
    const char16_t* folder;
    const char16_t* joined;
  } cases[] = {
      {kWindowsPaths, u"C:\\Work", u"C:\\Work\\"},
      {kWindowsPaths, u"C:\\Work\\", u"C:\\Work\\"},
      {kWindowsPaths, u"", u"\\"},
      {kPosixPaths, u"/home/ann", u"/home/ann/"},
      {kPosixPaths, u"/home/ann/", u"/home/ann/"},
      {kPosixPaths, u"/odd\\", u"/odd\\/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithTrailingSeparator(c.folder, c.rules), Text(c.joined)) << Utf8FromText(c.folder);
}

}  // namespace
}  // namespace quillbox
