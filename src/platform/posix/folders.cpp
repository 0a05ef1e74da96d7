#include "platform/system.h"

namespace quillbox::sys {

FileAttributes GetFileAttributes(const Text&) { return {}; }
std::vector<FolderEntry> ListFolder(const Text&, const Text&) { return {}; }
Text DefaultPlaceFolder() { return Text(); }
void ExploreFolder(const Text&) {}

}  // namespace quillbox::sys
