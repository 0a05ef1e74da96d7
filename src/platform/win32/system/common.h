// Helpers that several Win32 system services share.
#pragma once

#include "text/text.h"

namespace quillbox::win32 {

// Windows takes "/" as a separator as well as "\".
inline bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
inline bool EndsWithSeparator(TextView path) { return !path.empty() && IsSeparator(path.back()); }

}  // namespace quillbox::win32
