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

constexpr const char* kAlmostDone = Marked("almost done");
constexpr const char* kAFewSecondsLeft = Marked("a few seconds left");

Text SecondsLeft(std::int64_t tens) {
  return About(TrPlural("about %d second left", "about %d seconds left", tens), tens);
}
constexpr const char* kAboutAMinuteLeft = Marked("about a minute left");

Text MinutesLeft(std::int64_t minutes) {
  return About(TrPlural("about %d minute left", "about %d minutes left", minutes), minutes);
}
Text HoursLeft(std::int64_t hours) {
  return About(TrPlural("about %d hour left", "about %d hours left", hours), hours);
}

}  // namespace

Text TimeLeftText(std::int64_t elapsedMilliseconds, int percent) {
  if (elapsedMilliseconds < kSettledAfterMilliseconds || percent < kSettledAfterPercent || percent > 100) return Text();
  if (percent == 100) return Tr(kAlmostDone);
  const std::int64_t seconds = elapsedMilliseconds * (100 - percent) / percent / 1000;
  if (seconds < 10) return Tr(kAFewSecondsLeft);
  // Tens of seconds up to 50; a minute up to 90 seconds; then whole minutes.
  if (seconds < 55) {
    return SecondsLeft((seconds + 5) / 10 * 10);
  }
  if (seconds < 90) return Tr(kAboutAMinuteLeft);
  if (seconds < 90 * 60) return MinutesLeft((seconds + 30) / 60);
  return HoursLeft((seconds + 1800) / 3600);
}

std::vector<Text> TimeLeftWordings() {
  std::vector<Text> wordings = {Tr(kAlmostDone), Tr(kAFewSecondsLeft), Tr(kAboutAMinuteLeft)};
  // Each plural form of the languages with several, with as many digits as a pack may need.
  for (std::int64_t tens : {10, 20, 50}) wordings.push_back(SecondsLeft(tens));
  for (std::int64_t minutes : {2, 5, 21, 22, 25, 88}) wordings.push_back(MinutesLeft(minutes));
  for (std::int64_t hours : {2, 5, 21, 22, 25, 888}) wordings.push_back(HoursLeft(hours));
  return wordings;
}

}  // namespace quillbox
