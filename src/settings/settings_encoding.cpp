/*
 * Tells a settings file's encoding from its bytes and converts the whole text in either direction.
 * A load cuts the markLength bytes that DetectSettingsEncoding reports off the front before it
 * calls DecodeSettingsText, while EncodeSettingsText puts the mark in front itself. No state is
 * kept between calls. Detection also serves a save: WriteSettings runs it on the encoded bytes of
 * a file without a mark to learn how they would read back, so a change to its tests also changes
 * what gets written.
 */
#include "settings/settings_encoding.h"

#include "platform/system.h"

namespace quillbox {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The cast matters where char is signed: 0xFF would widen to 0xFFFFFFFF and flood the other bytes
// that Unit32 joins with OR.
std::uint32_t ByteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// A file shorter than the mark is simply no match, since substr clips the length to what is there.
bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// Reads four bytes without a bounds check, so callers must keep at + 3 below the size. FF FE 00 00
// gives 0x0000FEFF in little-endian order and 0xFFFE0000 in big-endian order.
std::uint32_t Unit32(std::string_view bytes, std::size_t at, bool bigEndian) {
  if (bigEndian)
    return ByteAt(bytes, at) << 24 | ByteAt(bytes, at + 1) << 16 | ByteAt(bytes, at + 2) << 8 | ByteAt(bytes, at + 3);
  return ByteAt(bytes, at + 3) << 24 | ByteAt(bytes, at + 2) << 16 | ByteAt(bytes, at + 1) << 8 | ByteAt(bytes, at);
}

// A file that begins FF FE 00 00 is taken as UTF-32 only when all of it reads
// as characters of the planes in use (0 to 3 and 14 to 16, no surrogates);
// otherwise it is UTF-16 text whose first character is a NUL. UTF-16 text
// read in fours gives planes 4 to 13 as soon as a unit at an odd place is a
// tab or a line end, and none of those planes holds any character.
bool IsWholeUtf32Le(std::string_view bytes) {
  if (bytes.size() % 4 != 0) return false;
  // Starts behind the mark, which the caller has matched already; a file of nothing but the mark
  // passes as empty UTF-32.
  for (std::size_t at = 4; at < bytes.size(); at += 4) {
    const std::uint32_t code = Unit32(bytes, at, false);
    const std::uint32_t plane = code >> 16;
    // The UTF-16 bytes 41 00 09 00, "A" and a tab, read as 0x00090041 in plane 9 and are refused;
    // "AB" reads as 0x00420041, above the last code point.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (plane >= 4 && plane <= 13)) return false;
  }
  return true;
}

Text DecodeUtf16(std::string_view bytes, bool bigEndian) {
  Text text;
  text.reserve(bytes.size() / 2 + 1);
  std::size_t at = 0;
  // Written as at + 1 < size because size - 1 would wrap round for empty input.
  for (; at + 1 < bytes.size(); at += 2) {
    const std::uint32_t first = ByteAt(bytes, at);
    const std::uint32_t second = ByteAt(bytes, at + 1);
    // Surrogate halves are copied as they stand, because the text holds the same 16-bit units.
    text += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  if (at < bytes.size()) text += kReplacement;  // half a unit at the end
  return text;
}

Text DecodeUtf32(std::string_view bytes, bool bigEndian) {
  Text text;
  text.reserve(bytes.size() / 4 + 1);
  std::size_t at = 0;
  for (; at + 3 < bytes.size(); at += 4) {
    const std::uint32_t code = Unit32(bytes, at, bigEndian);
    // Such a value has no UTF-16 form, so one U+FFFD stands in its place.
    if (code > 0x10FFFF) {
      text += kReplacement;
    } else {
      AppendCodePoint(text, code);
    }
  }
  if (at < bytes.size()) text += kReplacement;  // part of a unit at the end
  return text;
}

void AppendUtf16(std::string& bytes, TextView text, bool bigEndian) {
  bytes.reserve(bytes.size() + 2 * text.size());
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // U+20AC goes out as AC 20 in little-endian order and as 20 AC in big-endian order.
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
}

void AppendUtf32(std::string& bytes, TextView text, bool bigEndian) {
  bytes.reserve(bytes.size() + 4 * text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::uint32_t code = text[at];
    if (code >= 0xD800 && code <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
      // The halves D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[at + 1] - 0xDC00u);
      // Steps over the low half, which would otherwise be written a second time as a character of
      // its own.
      ++at;
    }
    for (int i = 0; i < 4; ++i) {
      // Big-endian shifts run 24, 16, 8, 0 and little-endian ones 0, 8, 16, 24.
      const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
      bytes += static_cast<char>((code >> shift) & 0xFF);
    }
  }
}

}  // namespace

bool IsPlainAscii(std::string_view bytes) {
  for (char byte : bytes) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

DetectedEncoding DetectSettingsEncoding(std::string_view bytes) {
  using namespace std::string_view_literals;
  // Must come before the UTF-16 test, whose mark is the first half of this one. The sv suffix
  // keeps the NULs in the literal: taken as a C string, the UTF-32 big-endian mark below would be
  // empty and match every file.
  if (StartsWith(bytes, "\xFF\xFE\0\0"sv) && IsWholeUtf32Le(bytes)) return {SettingsEncoding::kUtf32Le, 4};
  if (StartsWith(bytes, "\xFF\xFE"sv)) return {SettingsEncoding::kUtf16Le, 2};
  if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) return {SettingsEncoding::kUtf8, 3};
  if (StartsWith(bytes, "\xFE\xFF"sv)) return {SettingsEncoding::kUtf16Be, 2};
  if (StartsWith(bytes, "\0\0\xFE\xFF"sv)) return {SettingsEncoding::kUtf32Be, 4};
  // An ASCII or empty file falls through to kAnsi even here, so only a file with some byte of 0x80
  // or above is ever reported as bare UTF-8.
  if (sys::EditorsWriteBareUtf8() && !IsPlainAscii(bytes) && IsValidUtf8(bytes))
    return {SettingsEncoding::kUtf8Bare, 0};
  return {SettingsEncoding::kAnsi, 0};
}

// Expects the bytes behind the mark; an FF FE left in front of UTF-16 text would come out as a
// U+FEFF character at its start.
Text DecodeSettingsText(std::string_view bytes, SettingsEncoding encoding) {
  switch (encoding) {
    case SettingsEncoding::kUtf8:
    case SettingsEncoding::kUtf8Bare: return TextFromUtf8(bytes);
    case SettingsEncoding::kUtf16Le: return DecodeUtf16(bytes, false);
    case SettingsEncoding::kUtf16Be: return DecodeUtf16(bytes, true);
    case SettingsEncoding::kUtf32Le: return DecodeUtf32(bytes, false);
    case SettingsEncoding::kUtf32Be: return DecodeUtf32(bytes, true);
    case SettingsEncoding::kAnsi: break;
  }
  return sys::TextFromAnsi(bytes);
}

std::string EncodeSettingsText(TextView text, SettingsEncoding encoding, bool* exact) {
  // Set up front because only the ANSI branch hands the pointer on; the other encodings leave it
  // true and accept a null pointer.
  if (exact != nullptr) *exact = true;
  std::string bytes;
  switch (encoding) {
    case SettingsEncoding::kUtf8:
      bytes = "\xEF\xBB\xBF";
      bytes += Utf8FromText(text);
      break;
    case SettingsEncoding::kUtf8Bare: bytes = Utf8FromText(text); break;
    case SettingsEncoding::kUtf16Le:
      bytes = "\xFF\xFE";
      AppendUtf16(bytes, text, false);
      break;
    case SettingsEncoding::kUtf16Be:
      bytes = "\xFE\xFF";
      AppendUtf16(bytes, text, true);
      break;
    case SettingsEncoding::kUtf32Le:
      // The length is given because the mark holds NULs: without it the string would end after FF
      // FE, which is the UTF-16 mark.
      bytes = std::string("\xFF\xFE\0\0", 4);
      AppendUtf32(bytes, text, false);
      break;
    case SettingsEncoding::kUtf32Be:
      bytes = std::string("\0\0\xFE\xFF", 4);
      AppendUtf32(bytes, text, true);
      break;
    case SettingsEncoding::kAnsi: bytes = sys::AnsiFromText(text, exact); break;
  }
  return bytes;
}

}  // namespace quillbox
