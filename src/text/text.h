// The program's text type and its encodings.
//
// Text is UTF-16 on every platform, so lengths, lower-casing and file contents
// behave the same everywhere. Bytes that are not valid UTF-8 travel through
// Text as lone surrogates U+DC80..U+DCFF and come back unchanged, so a file
// name of any bytes reaches the packer intact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillbox {

using Text = std::u16string;
using TextView = std::u16string_view;

// UTF-8 bytes to Text; never fails. Each byte of an invalid sequence becomes
// U+DC00 + byte.
Text TextFromUtf8(std::string_view bytes);
// The same, written at `out`, which has room for one unit per byte; returns
// the end of what was written.
char16_t* WriteTextFromUtf8(char16_t* out, std::string_view bytes);

// How many of `bytes` are NUL.
std::size_t CountZeroBytes(std::string_view bytes);
// How many of the units of `text` are `unit`.
std::size_t CountOf(TextView text, char16_t unit);
// Eight bytes at once, as they lie in a 64-bit word: bit 7 of each byte that
// is zero, and only those (no carry crosses a byte).
inline constexpr std::uint64_t kEveryByteBit7 = 0x8080808080808080u;
inline constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = ~kEveryByteBit7;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// True when all of `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Text to UTF-8 bytes; never fails. U+DC80..U+DCFF standing alone become the
// byte they stand for; other lone surrogates are written in the three-byte form.
std::string Utf8FromText(TextView text);
// The same, appended to `out`.
void AppendUtf8(std::string& out, TextView text);
// The number of bytes the UTF-8 form of `text` takes.
std::size_t Utf8Length(TextView text);
// Writes the UTF-8 form of one code point (not a surrogate) at `out` and
// returns the end of what was written.
char* WriteUtf8Code(char* out, char32_t code);
// Writes the UTF-8 form at `out`, which has room for it (three bytes per unit
// always suffice), and returns the end of what was written.
char* WriteUtf8(char* out, TextView text);

// Appends one code point, as a surrogate pair beyond U+FFFF.
void AppendCodePoint(Text& text, char32_t code);

// Text of a plain ASCII literal or of an integer.
Text TextFromAscii(std::string_view ascii);
Text DecimalText(std::int64_t number);

// The text when it has at most `maxLength` characters; otherwise its start
// and its end with an ellipsis between them, `maxLength` characters in all,
// never splitting a surrogate pair.
Text ShortenInMiddle(TextView text, std::size_t maxLength);

}  // namespace quillbox
