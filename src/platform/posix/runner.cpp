/*
 * Starts no program and reports no installed packer.
 */
#include "platform/system.h"

namespace quillbox::sys {

// The default result, as when a spawn fails.
RunResult RunProgram(const RunRequest&) { return {}; }
Text InstalledPackerPath() { return Text(); }

}  // namespace quillbox::sys
