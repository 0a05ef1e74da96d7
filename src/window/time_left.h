// How long a pack has yet to go, in the few words a person says it.
#pragma once

#include <cstdint>
#include <vector>

#include "text/text.h"

namespace quillbox {

// The time left of work that is `percent` done after `elapsedMilliseconds`,
// as "about 2 minutes left"; empty until the estimate can be trusted (the
// first seconds and the first percent say little about the rest).
Text TimeLeftText(std::int64_t elapsedMilliseconds, int percent);
// The wordings the time left takes, each plural form with the widest
// numbers, for the layout to measure.
std::vector<Text> TimeLeftWordings();

}  // namespace quillbox
