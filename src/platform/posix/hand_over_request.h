// The bytes of a hand-over request on POSIX: each path in UTF-8 (bytes that
// are not UTF-8 as they came) followed by a NUL, which no path holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace quillbox::sys::posix {

std::string EncodeRequest(const std::vector<Text>& paths);
// A request cut short loses its unfinished path, never a finished one.
std::vector<Text> DecodeRequest(std::string_view bytes);

}  // namespace quillbox::sys::posix
