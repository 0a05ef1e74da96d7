#include "window/time_left.h"
#include "text/translation.h"

namespace quillbox {
namespace {

// Before this much time and this much of the work, the rate is mostly the start's.
constexpr std::int64_t kSettledAfterMilliseconds = 3000;
constexpr int kSettledAfterPercent = 2;

// In English the count is always more than one here; other languages have
// more forms than two.
Text About(const char* one, const char* many, std::int64_t count) {
  return FormatText(TrPlural(one, many, count), {DecimalText(count)});
}

}  // namespace

Text TimeLeftText(std::int64_t elapsedMilliseconds, int percent) {
  if (elapsedMilliseconds < kSettledAfterMilliseconds || percent < kSettledAfterPercent || percent > 100) return Text();
  if (percent == 100) return Tr("almost done");
  const std::int64_t seconds = elapsedMilliseconds * (100 - percent) / percent / 1000;
  if (seconds < 10) return Tr("a few seconds left");
  // Tens of seconds up to 50; a minute up to 90 seconds; then whole minutes.
  if (seconds < 55) return About("about %d second left", "about %d seconds left", (seconds + 5) / 10 * 10);
  if (seconds < 90) return Tr("about a minute left");
  if (seconds < 90 * 60) return About("about %d minute left", "about %d minutes left", (seconds + 30) / 60);
  return About("about %d hour left", "about %d hours left", (seconds + 1800) / 3600);
}

}  // namespace quillbox
