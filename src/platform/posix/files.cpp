#include "platform/system.h"

namespace quillbox::sys {

bool WriteNewFile(const Text&, std::string_view) { return false; }
bool FillFileIfEmpty(const Text&, std::string_view) { return false; }
std::int64_t FileSize(const Text&) { return -1; }

}  // namespace quillbox::sys
