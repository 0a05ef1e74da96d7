// Helpers that several Win32 system services share.
#pragma once

#include <cstdint>
#include <string>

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

// A kernel object's name for a path: `prefix` and a hash of the path taken
// without regard to case, since object names cannot hold a backslash.
inline std::wstring ObjectNameFor(const wchar_t* prefix, const Text& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char16_t c : sys::LowerCase(path)) hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
  wchar_t digits[17] = {};
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = L"0123456789abcdef"[hash & 15];
  return std::wstring(prefix) + digits;
}

}  // namespace quillbox::win32
