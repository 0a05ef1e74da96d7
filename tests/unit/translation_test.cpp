// Filling the placeholders of a translated pattern.
#include <gtest/gtest.h>

#include "text/translation.h"

namespace quillbox {
namespace {

TEST(FormatTextTest, FillsEachPlaceholderInTurnOrByItsNumber) {
  const struct {
    const char16_t* pattern;
    const char16_t* result;
  } cases[] = {
      {u"%s items in packing list", u"7 items in packing list"},
      {u"Create in ..%s", u"Create in ..7"},
      {u"%d of %d made", u"7 of /tmp/a b made"},
      // A language that needs another order names the values.
      {u"%2$s: %1$s", u"/tmp/a b: 7"},
      {u"%1$s, %1$d", u"7, 7"},
      {u"%d%%", u"7%"},
      {u"%%s", u"%s"},
      // A placeholder without a value is left out; any other % stands.
      {u"%s %s %s", u"7 /tmp/a b "},
      {u"%9$s|", u"|"},
      {u"50% %x %", u"50% %x %"},
      {u"%$s %0$s", u"%$s %0$s"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatText(c.pattern, {u"7", u"/tmp/a b"}), c.result) << Utf8FromText(c.pattern);
  }
}

TEST(FormatTextTest, AValueIsNeverReadAsAPattern) {
  EXPECT_EQ(FormatText(u"The folder %s does not exist", {u"100%s %d %1$s"}),
            u"The folder 100%s %d %1$s does not exist");
}

}  // namespace
}  // namespace quillbox
