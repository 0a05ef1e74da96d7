#include "window/time_left.h"

namespace quillbox {
namespace {

// Before this much time and this much of the work, the rate is mostly the start's.
constexpr std::int64_t kSettledAfterMilliseconds = 3000;
constexpr int kSettledAfterPercent = 2;

}  // namespace

Text TimeLeftText(std::int64_t elapsedMilliseconds, int percent) {
  if (elapsedMilliseconds < kSettledAfterMilliseconds || percent < kSettledAfterPercent || percent > 100) return Text();
  if (percent == 100) return u"almost done";
  const std::int64_t seconds = elapsedMilliseconds * (100 - percent) / percent / 1000;
  if (seconds < 10) return u"a few seconds left";
  // Tens of seconds up to 50; a minute up to 90 seconds; then whole minutes.
  if (seconds < 55) return u"about " + DecimalText((seconds + 5) / 10 * 10) + u" seconds left";
  if (seconds < 90) return u"about a minute left";
  if (seconds < 90 * 60) return u"about " + DecimalText((seconds + 30) / 60) + u" minutes left";
  return u"about " + DecimalText((seconds + 1800) / 3600) + u" hours left";
}

}  // namespace quillbox
