// The wildcard rule of folder listings.
#include <gtest/gtest.h>

#include "text/wildcard.h"

namespace quillbox {
namespace {

struct WildcardCase {
  Text pattern;
  Text name;
  bool matches;
};

TEST(Wildcard, MatchesWholeNames) {
  const WildcardCase cases[] = {
      // The picker's own patterns.
      {u"*zip", u".zip", true},
      {u"*zip", u"backup.zip", true},
      {u"*zip", u"backup.zip.txt", false},
      {u"report*zip", u"report.zip", true},
      {u"report*zip", u"report-2024.zip", true},
      {u"report*zip", u"reportzip", true},
      {u"report*zip", u"old report.zip", false},
      {u"report*.zip", u"report..zip", true},
      {u"report*.zip", u"report.zip", true},
      {u"report*.zip", u"reportzip", false},
      {u"a*b.7z", u"a.b.7z", true},
      {u"a*b.7z", u"ab.7z", true},
      {u"a*b.7z", u"a.b.c.7z", false},
      {u"*.zip", u".zip", true},
      // A star that must give back what it took: the last "zip" is the end.
      {u"*zip", u"zipzipzip", true},
      {u"*ab*ab", u"xabyabab", true},
      {u"*ab*ab", u"xabyaba", false},
      // "?" is exactly one character, never none.
      {u"?.zip", u"a.zip", true},
      {u"?.zip", u".zip", false},
      {u"??", u"abc", false},
      // Stars alone and empty texts.
      {u"*", u"", true},
      {u"**", u"anything", true},
      {u"", u"", true},
      {u"", u"a", false},
      {u"a", u"", false},
      // Characters are compared as they stand: callers lower-case both.
      {u"report*zip", u"Report.ZIP", false},
  };
  for (const WildcardCase& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
        << Utf8FromText(c.pattern) << " against " << Utf8FromText(c.name);
  }
}

}  // namespace
}  // namespace quillbox
