// The picker's pattern and the caption of the other viewer: rules that stand
// on their own, one table each.
#include <gtest/gtest.h>

#include "window/name_action.h"
#include "window/viewer_choice.h"

namespace quillbox {
namespace {

struct TextCase {
  Text in;
  Text out;
};

TEST(ArchivePattern, TurnsTheNameIntoAPattern) {
  const TextCase cases[] = {
      {u"report", u"report*.zip"},
      {u"report.", u"report*.zip"},
      {u"", u"*.zip"},
      {u".zip", u"*zip"},
      {u"report.zip", u"report*zip"},
      {u"a.b.7z", u"a*b.7z"},
      {u".7z", u"*7z"},
      // Spaces around the name go; only the first dot becomes the star.
      {u"  report.zip ", u"report*zip"},
      {u"   ", u"*.zip"},
      {u"old.report.txt", u"old*report.txt"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ArchivePattern(c.in), c.out) << Utf8FromText(c.in);
}

TEST(OtherOptionCaption, CutsFourCharactersAndTakesTheFilePart) {
  const TextCase cases[] = {
      {u"C:\\Tools\\ArcView.exe", u"ArcView"},
      {u"/usr/bin/xarchiver.exe", u"xarchiver"},
      // Without a four-character extension other characters go.
      {u"C:\\Tools\\arc", u"Tools"},
      {u"/usr/bin/file-roller", u"file-ro"},
      {u"abcd", u""},
      {u"abc", u""},
      {u"a.exe", u"a"},
      {u"\"C:\\Tools\\ArcView.exe\"", u"ArcView."},
  };
  for (const TextCase& c : cases) EXPECT_EQ(OtherOptionCaption(c.in), c.out) << Utf8FromText(c.in);
}

}  // namespace
}  // namespace quillbox
