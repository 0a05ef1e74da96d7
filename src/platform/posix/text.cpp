// Text of the system on POSIX: Windows-1252 stands for the ANSI code page, and
// lower-casing is Unicode's simple lower-case mapping of each code point.
#include <glib.h>
#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/system.h"

namespace quillbox::sys {
namespace {

constexpr const char* kUtf16Native = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Windows-1252 leaves these five bytes undefined; Windows maps each to the C1
// control of the same number, and so do we, so that any byte comes back.
bool IsUndefinedAnsiByte(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// One converter per direction, opened on first use and kept for the run.
iconv_t AnsiToText() {
  static const iconv_t converter = iconv_open(kUtf16Native, "WINDOWS-1252");
  return converter;
}
iconv_t TextToAnsi() {
  static const iconv_t converter = iconv_open("WINDOWS-1252", kUtf16Native);
  return converter;
}
bool Usable(iconv_t converter) { return converter != reinterpret_cast<iconv_t>(-1); }

template <typename Unit>
bool IsAscii(std::basic_string_view<Unit> text) {
  for (Unit unit : text) {
    if (static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit)) >= 0x80) return false;
  }
  return true;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point at `at` (a surrogate pair counts as one; a lone surrogate
// stands for itself) and the number of units it takes.
char32_t CodePointAt(TextView text, std::size_t at, std::size_t* units) {
  const char32_t unit = text[at];
  if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
    *units = 2;
    return 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00);
  }
  *units = 1;
  return unit;
}

char16_t AsciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

char32_t LowerCodePoint(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  if (code >= 0xD800 && code <= 0xDFFF) return code;  // a lone surrogate stays as it is
  return static_cast<char32_t>(g_unichar_tolower(static_cast<gunichar>(code)));
}

// Converts a run of characters that the converter knows or refuses, each
// refused one becoming "?".
void AppendAnsiRun(std::string& bytes, TextView run, bool& allExact) {
  const iconv_t converter = TextToAnsi();
  if (!Usable(converter)) {  // no converter on this system: only Latin-1 has a form
    for (char16_t unit : run) {
      allExact = allExact && unit <= 0xFF;
      bytes += unit <= 0xFF ? static_cast<char>(unit) : '?';
    }
    return;
  }
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::string buffer(2 * run.size() + 16, '\0');
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(run.data()));
  std::size_t inLeft = run.size() * sizeof(char16_t);
  while (inLeft > 0) {
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    bytes.append(buffer.data(), buffer.size() - outLeft);
    if (result == static_cast<std::size_t>(-1) && inLeft > 0 && errno != E2BIG) {
      bytes += '?';
      allExact = false;
      in += sizeof(char16_t);
      inLeft -= sizeof(char16_t);
    }
  }
}

}  // namespace

bool EditorsWriteBareUtf8() { return true; }

Text TextFromAnsi(std::string_view bytes) {
  // ASCII is the same in Windows-1252: the converter (a library of its own)
  // is loaded only for text that needs it.
  if (IsAscii(bytes)) return Text(bytes.begin(), bytes.end());
  Text text;
  text.reserve(bytes.size());
  const iconv_t converter = AnsiToText();
  if (!Usable(converter)) {  // no converter on this system: Latin-1 keeps every byte
    for (unsigned char byte : bytes) text += static_cast<char16_t>(byte);
    return text;
  }
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::u16string buffer(bytes.size() + 1, u'\0');  // one byte never gives more than one unit
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* out = reinterpret_cast<char*>(buffer.data());
    std::size_t outLeft = buffer.size() * sizeof(char16_t);
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    text.append(buffer.data(), (buffer.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t));
    if (result == static_cast<std::size_t>(-1) && inLeft > 0 && errno != E2BIG) {
      // An undefined byte (or any byte the converter refuses) stands for itself.
      text += static_cast<char16_t>(static_cast<unsigned char>(*in));
      ++in;
      --inLeft;
    }
  }
  return text;
}

std::string AnsiFromText(TextView text, bool* exact) {
  if (IsAscii(text)) {
    if (exact != nullptr) *exact = true;
    return std::string(text.begin(), text.end());
  }
  bool allExact = true;
  std::string bytes;
  bytes.reserve(text.size());
  // Characters the converter is not asked about: surrogates, which have no
  // form, and the five C1 controls that stand for the undefined bytes.
  const auto handledHere = [](char16_t unit) {
    return (unit >= 0xD800 && unit <= 0xDFFF) ||
           (unit <= 0xFF && IsUndefinedAnsiByte(static_cast<unsigned char>(unit)));
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && !handledHere(text[end])) ++end;
    if (end > at) {
      AppendAnsiRun(bytes, text.substr(at, end - at), allExact);
      at = end;
      continue;
    }
    std::size_t units = 1;
    const char32_t code = CodePointAt(text, at, &units);
    if (code <= 0xFF) {
      bytes += static_cast<char>(code);
    } else {
      bytes += '?';
      allExact = false;
    }
    at += units;
  }
  if (exact != nullptr) *exact = allExact;
  return bytes;
}

Text FileNameKey(TextView name) { return Text(name); }

Text LowerCase(TextView text) {
  Text lower;
  lower.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t units = 1;
    AppendCodePoint(lower, LowerCodePoint(CodePointAt(text, at, &units)));
    at += units;
  }
  return lower;
}

bool SameLowerCase(TextView a, TextView b) {
  // Lower-casing keeps the length of every text (each code point lowers to
  // one of the same plane), so texts of different lengths never match, and
  // an ASCII unit at the same place in both can be compared at once.
  if (a.size() != b.size()) return false;
  if (!a.empty() && (a.back() | b.back()) < 0x80 && AsciiLower(a.back()) != AsciiLower(b.back())) return false;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char16_t x = a[i];
    const char16_t y = b[j];
    if ((x | y) < 0x80) {  // plain ASCII, by far the most common case
      if (x != y && AsciiLower(x) != AsciiLower(y)) return false;
      ++i;
      ++j;
      continue;
    }
    if (x == y && x < 0xD800) {  // the same character lowers the same way
      ++i;
      ++j;
      continue;
    }
    std::size_t unitsA = 1;
    std::size_t unitsB = 1;
    if (LowerCodePoint(CodePointAt(a, i, &unitsA)) != LowerCodePoint(CodePointAt(b, j, &unitsB))) return false;
    i += unitsA;
    j += unitsB;
  }
  return i == a.size() && j == b.size();
}

}  // namespace quillbox::sys
