// Text of the system on Windows: the ANSI code page and lower case.
#include "platform/win32/wide.h"

#include "platform/system.h"

namespace quillbox::sys {

namespace {

// Lower case as the system maps it, by Unicode's rules rather than a
// language's (the Kelvin sign becomes k, a Turkish capital I stays i-less).
constexpr DWORD kLowerCase = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;

int MapLower(const char16_t* text, int length, wchar_t* out, int capacity) {
  return LCMapStringEx(LOCALE_NAME_INVARIANT, kLowerCase, reinterpret_cast<const wchar_t*>(text), length, out, capacity,
                       nullptr, nullptr, 0);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// The units of the code point starting at `i`: a valid pair counts as one.
std::size_t CodePointUnits(TextView text, std::size_t i) {
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

}  // namespace

bool EditorsWriteBareUtf8() { return false; }

Text TextFromAnsi(std::string_view bytes) {
  if (bytes.empty()) return Text();
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return Text();
  Text text(static_cast<std::size_t>(length), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()), length);
  return text;
}

std::string AnsiFromText(TextView text, bool* exact) {
  if (exact) *exact = true;
  if (text.empty()) return std::string();
  // A character outside the first plane has no form in a one-byte code page;
  // it is replaced once, not once per half of its pair.
  Text units(text);
  if (GetACP() != CP_UTF8) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < units.size(); ++kept) {
      const std::size_t length = CodePointUnits(units, i);
      units[kept] = length == 2 ? u'\uFFFD' : units[i];
      i += length;
    }
    units.resize(kept);
  }
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int size = static_cast<int>(units.size());
  // Without best fit a character with no form of its own is replaced and
  // reported, never turned into a look-alike (a folder C:\Tēst\ into C:\Test\).
  // UTF-8 takes neither the flag nor the report.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(CP_ACP, flags, wide, size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    if (exact) *exact = false;
    return std::string();
  }
  std::string bytes(static_cast<std::size_t>(length), '\0');
  BOOL replaced = FALSE;
  WideCharToMultiByte(CP_ACP, flags, wide, size, bytes.data(), length, nullptr, utf8 ? nullptr : &replaced);
  if (exact && replaced) *exact = false;
  return bytes;
}

Text FileNameKey(TextView name) { return LowerCase(name); }

Text LowerCase(TextView text) {
  if (text.empty()) return Text();
  const int size = static_cast<int>(text.size());
  const int length = MapLower(text.data(), size, nullptr, 0);
  if (length <= 0) return Text(text);
  Text lower(static_cast<std::size_t>(length), u'\0');
  MapLower(text.data(), size, reinterpret_cast<wchar_t*>(lower.data()), length);
  return lower;
}

bool SameLowerCase(TextView a, TextView b) {
  // Code point by code point into small buffers, so comparing names builds no text.
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const std::size_t unitsA = CodePointUnits(a, i);
    const std::size_t unitsB = CodePointUnits(b, j);
    if (unitsA == unitsB && a.compare(i, unitsA, b, j, unitsB) == 0) {
      i += unitsA;
      j += unitsB;
      continue;
    }
    wchar_t lowerA[8];
    wchar_t lowerB[8];
    const int lengthA = MapLower(a.data() + i, static_cast<int>(unitsA), lowerA, 8);
    const int lengthB = MapLower(b.data() + j, static_cast<int>(unitsB), lowerB, 8);
    if (lengthA <= 0 || lengthA != lengthB ||
        TextView(reinterpret_cast<char16_t*>(lowerA), static_cast<std::size_t>(lengthA)) !=
            TextView(reinterpret_cast<char16_t*>(lowerB), static_cast<std::size_t>(lengthB))) {
      return false;
    }
    i += unitsA;
    j += unitsB;
  }
  return i == a.size() && j == b.size();
}

}  // namespace quillbox::sys
