// TEMPORARY: placeholders until the places work for Windows (folders.cpp) reaches this branch.
#include "platform/win32/wide.h"

#include "platform/system.h"

namespace quillbox::sys {

FileAttributes GetFileAttributes(const Text&) { return {}; }
std::vector<FolderEntry> ListFolder(const Text&, const Text&) { return {}; }
Text DefaultPlaceFolder() { return Text(); }
void ExploreFolder(const Text&) {}

}  // namespace quillbox::sys
