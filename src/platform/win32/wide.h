// More of Text at the Win32 boundary: a text passed without a copy, texts
// read into a growing buffer, and the Win32 macros that share names with the
// boundary's own operations. The toolkit and the process services include
// this first, in place of <windows.h>. On Windows wchar_t is UTF-16,
// the program's own text form, so a text passes as it is.
#pragma once

#include "platform/win32/wide_text.h"

// The boundary's own operations share names with these Win32 macros.
#undef CreateFont
#undef GetFileAttributes
#undef SetCurrentDirectory

#include <cwchar>
#include <string>

#include "text/text.h"

namespace quillbox::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

inline const wchar_t* Wide(const Text& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// A null-terminated text of the system, such as GetCommandLineW's.
inline Text TextFromWide(const wchar_t* text) { return text ? TextFromWide(text, std::wcslen(text)) : Text(); }

// Calls `fill(buffer, capacity)`, which returns the length written (without
// the terminator), or a length of capacity or more when the buffer was too
// small; grows the buffer until the whole text fits. Empty on failure (0).
template <typename Fill>
Text GrowingText(Fill fill, DWORD initial = 260) {
  std::wstring buffer;
  for (DWORD capacity = initial; capacity != 0 && capacity < 0x7FFFFFFF; capacity *= 2) {
    buffer.assign(capacity, L'\0');
    const DWORD length = fill(buffer.data(), capacity);
    if (length == 0) return Text();
    if (length < capacity) return TextFromWide(buffer.data(), length);
  }
  return Text();
}

}  // namespace quillbox::win32
