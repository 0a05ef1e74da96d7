// The Linux program's two informational options. A lone `--help` or
// `--version` prints its text and ends without a window; with anything else
// beside it, or in any other form, an argument is a path to pack, so a file
// named --help is packed as ./--help.
#pragma once

#include "text/text.h"
#include "text/text_list.h"

namespace quillbox {

enum class InfoRequest { kNone, kHelp, kVersion };

// `arguments` as the process got them, the program's own path first.
InfoRequest InfoRequestOf(const TextList& arguments);

// The usage for --help and the version lines for --version, each ending in a
// line end.
Text UsageText();
Text VersionText();

}  // namespace quillbox
