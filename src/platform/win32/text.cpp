// Text of the system on Windows: the ANSI code page and lower case.
#include "platform/win32/wide.h"

#include "platform/system.h"

namespace quillbox::sys {

Text TextFromAnsi(std::string_view bytes) {
  if (bytes.empty()) return Text();
  const int size = static_cast<int>(bytes.size());
  // Given an explicit size, the call counts no terminator, so length is exactly the units the text
  // needs; the second call fills them.
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return Text();
  Text text(static_cast<std::size_t>(length), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()), length);
  return text;
}

std::string AnsiFromText(TextView text, bool* exact) {
  if (exact) *exact = true;
  if (text.empty()) return std::string();
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr);
  // Empty input has already returned as exact, so an empty result with exact set to false marks a
  // failed conversion.
  if (length <= 0) {
    if (exact) *exact = false;
    return std::string();
  }
  std::string bytes(static_cast<std::size_t>(length), '\0');
  BOOL replaced = FALSE;
  WideCharToMultiByte(CP_ACP, 0, wide, size, bytes.data(), length, nullptr, &replaced);
  if (exact && replaced) *exact = false;
  return bytes;
}

Text LowerCase(TextView text) {
  Text lower(text);
  // The copy is lowered in place, so the result has as many units as the input.
  if (!lower.empty()) CharLowerBuffW(reinterpret_cast<wchar_t*>(lower.data()), static_cast<DWORD>(lower.size()));
  return lower;
}

bool SameLowerCase(TextView a, TextView b) {
  // CharLowerBuffW maps each UTF-16 unit on its own, so the lengths match too.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Equal units skip the system call: comparing A.TXT with a.txt passes the dot here and lowers
    // the other four pairs. The first pair that still differs ends the comparison.
    if (a[i] == b[i]) continue;
    wchar_t lowerA = static_cast<wchar_t>(a[i]);
    wchar_t lowerB = static_cast<wchar_t>(b[i]);
    CharLowerBuffW(&lowerA, 1);
    CharLowerBuffW(&lowerB, 1);
    if (lowerA != lowerB) return false;
  }
  return true;
}

}  // namespace quillbox::sys
