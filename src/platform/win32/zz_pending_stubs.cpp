// TEMPORARY: placeholders until the archive and places work reaches this branch.
#include "platform/win32/wide.h"

#include "platform/system.h"

namespace quillbox::sys {

// Fixed answers with no system call behind them: changes and writes report false, and lookups give
// empty texts or default results.
Text GetEnvironment(const Text&) { return Text(); }
bool SetEnvironment(const Text&, const Text&) { return false; }
// The text comes back unchanged, so variable references in it stay as written.
Text ExpandEnvironment(const Text& text) { return text; }
bool WriteNewFile(const Text&, std::string_view) { return false; }
bool FillFileIfEmpty(const Text&, std::string_view) { return false; }
// Zero would pass for an existing empty file.
std::int64_t FileSize(const Text&) { return -1; }
RunResult RunProgram(const RunRequest&) { return {}; }
Text InstalledPackerPath() { return Text(); }
FileAttributes GetFileAttributes(const Text&) { return {}; }
std::vector<FolderEntry> ListFolder(const Text&, const Text&) { return {}; }
Text DefaultPlaceFolder() { return Text(); }
void ExploreFolder(const Text&) {}

}  // namespace quillbox::sys
