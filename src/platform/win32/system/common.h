// Helpers that several Win32 system services share.
#pragma once

#include "platform/system.h"
#include "text/text.h"

namespace quillbox::win32 {

// Windows takes "/" as a separator as well as "\".
inline bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
inline bool EndsWithSeparator(TextView path) { return !path.empty() && IsSeparator(path.back()); }

// What a shell start that failed with the system error `error` was:
// cancelled (ERROR_CANCELLED, as when the user declines a prompt the start
// brought up) or a failure.
sys::StartOutcome StartOutcomeOfShellError(unsigned long error);

}  // namespace quillbox::win32
