// The process environment; values and expansions of any length are kept whole.
#include <windows.h>

#include <string>

#include "platform/system.h"
#include "platform/win32/wide_text.h"

namespace quillbox::sys {

using win32::TextFromWide;
using win32::WideFromText;

// An unset variable and an empty one both come back as empty text.
Text GetEnvironment(const Text& name) {
  const std::wstring key = WideFromText(name);
  std::wstring value(256, L'\0');
  while (true) {
    SetLastError(ERROR_SUCCESS);
    // Returns the length without terminator on success, else the size needed. A value of 300
    // characters gives 301 first, then 300 in the enlarged buffer. The loop also covers a value
    // that grows between two calls.
    const DWORD needed = GetEnvironmentVariableW(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (needed == 0) return Text();
    if (needed < value.size()) return TextFromWide(value.data(), needed);
    value.assign(needed, L'\0');  // the size needed, terminator included
  }
}

bool SetEnvironment(const Text& name, const Text& value) {
  // An empty value is passed as an empty string, not as null, so this call does not remove the
  // variable.
  return SetEnvironmentVariableW(WideFromText(name).c_str(), WideFromText(value).c_str()) != FALSE;
}

Text ExpandEnvironment(const Text& text) {
  const std::wstring source = WideFromText(text);
  std::wstring result(source.size() + 256, L'\0');
  while (true) {
    const DWORD needed = ExpandEnvironmentStringsW(source.c_str(), result.data(), static_cast<DWORD>(result.size()));
    // When the expansion fails the caller gets the text back unexpanded.
    if (needed == 0) return text;
    // Unlike GetEnvironmentVariableW, this count includes the terminator on success too, hence
    // `<=` and the `- 1`.
    if (needed <= result.size()) return TextFromWide(result.data(), needed - 1);
    result.assign(needed, L'\0');
  }
}

}  // namespace quillbox::sys
