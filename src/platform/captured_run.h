// What the system layers share of watched programs: output kept within a
// cap, the news of a process they do not know, the loop that collects a
// hidden run waited for until it ends, and the wiping of a secret input.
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

// Takes the watched program's output until it has ended, then releases it:
// the result of a hidden run that is waited for.
RunResult CollectWatchedProgram(ProcessId process);

// Overwrites the bytes of a secret (a program's secret input) before they
// are freed, and empties the string.
void WipeBytes(std::string& bytes);

}  // namespace quillbox::sys
