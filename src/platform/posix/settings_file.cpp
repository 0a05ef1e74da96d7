#include "platform/system.h"

namespace quillbox::sys {

FileRead ReadWholeFile(const Text&) { return {}; }
bool ReplaceFileAtomically(const Text&, std::string_view) { return false; }
void SetWriteFaults(const WriteFaults&) {}

}  // namespace quillbox::sys
