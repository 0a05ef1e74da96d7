// What the system layers share of watched programs: output kept within a
// cap, the news of a process they do not know, the run's own variables,
// and the wiping of a secret input.
// Portable: it reaches the system only through system.h. Private to the
// platform layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/system.h"

namespace quillbox::sys {

// Appends `bytes` to `to`, dropping from the front beyond the cap: callers
// want the last lines.
void AppendCapped(std::string& to, std::string_view bytes);

// The news of a process that was released or never started: it has ended,
// and nothing more will come.
ProcessNews NewsOfUnknownProcess();

// The value of the request's variable `name`, matched without regard to case
// as environment names are; false when the request has none of that name.
bool RequestVariable(const RunRequest& request, TextView name, Text& value);

// Overwrites the bytes of a secret (a program's secret input) before they
// are freed, and empties the string.
void WipeBytes(std::string& bytes);

}  // namespace quillbox::sys
