// The time left of a pack in a person's words, from the time taken and the
// share done.
#include <gtest/gtest.h>

#include "window/time_left.h"

namespace quillbox {
namespace {

TEST(TimeLeftTest, SaysTheRestInRoundWordsOnceTheEstimateHasSettled) {
  const struct {
    std::int64_t elapsedMilliseconds;
    int percent;
    const char16_t* text;
  } cases[] = {
      // Too early to tell: the first seconds and the first percent.
      {2999, 50, u""},
      {60000, 1, u""},
      {3000, 0, u""},
      // From then on, rounded as a person would.
      {3000, 50, u"a few seconds left"},
      {10000, 50, u"about 10 seconds left"},
      {10000, 25, u"about 30 seconds left"},
      {48000, 50, u"about 50 seconds left"},
      {60000, 50, u"about a minute left"},
      {30000, 20, u"about 2 minutes left"},
      {60000, 10, u"about 9 minutes left"},
      {599000, 10, u"about 90 minutes left"},
      {600000, 10, u"about 2 hours left"},
      {600000, 5, u"about 3 hours left"},
      {5000, 100, u"almost done"},
      {5000, 101, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeLeftText(c.elapsedMilliseconds, c.percent), c.text) << c.elapsedMilliseconds << " ms, " << c.percent;
  }
}

}  // namespace
}  // namespace quillbox
