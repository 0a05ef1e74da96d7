#include "window/time_left.h"
#include "text/translation.h"

namespace quillbox {
namespace {

// Before this much time and this much of the work, the rate is mostly the start's.
constexpr std::int64_t kSettledAfterMilliseconds = 3000;
constexpr int kSettledAfterPercent = 2;

// In English the count is always more than one here; other languages have
// more forms than two.
Text About(const Text& pattern, std::int64_t count) { return FormatText(pattern, {DecimalText(count)}); }

}  // namespace

Text TimeLeftText(std::int64_t elapsedMilliseconds, int percent) {
  if (elapsedMilliseconds < kSettledAfterMilliseconds || percent < kSettledAfterPercent || percent > 100) return Text();
  if (percent == 100) return Tr("almost done");
  const std::int64_t seconds = elapsedMilliseconds * (100 - percent) / percent / 1000;
  if (seconds < 10) return Tr("a few seconds left");
  // Tens of seconds up to 50; a minute up to 90 seconds; then whole minutes.
  if (seconds < 55) {
    const std::int64_t tens = (seconds + 5) / 10 * 10;
    return About(TrPlural("about %d second left", "about %d seconds left", tens), tens);
  }
  if (seconds < 90) return Tr("about a minute left");
  if (seconds < 90 * 60) {
    const std::int64_t minutes = (seconds + 30) / 60;
    return About(TrPlural("about %d minute left", "about %d minutes left", minutes), minutes);
  }
  const std::int64_t hours = (seconds + 1800) / 3600;
  return About(TrPlural("about %d hour left", "about %d hours left", hours), hours);
}

}  // namespace quillbox
