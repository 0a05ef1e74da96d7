/*
 * Converts between UTF-8 bytes and UTF-16 text without losing bytes that are not valid UTF-8, and
 * holds helpers for counting, numbers and shortening. Such a byte becomes a single unit from DC80
 * to DCFF on the way in, and WriteUtf8 turns a unit of that range back into the byte unless it
 * completes a surrogate pair. The functions that write through a pointer check no room. AppendUtf8
 * sizes its string with Utf8Length before WriteUtf8 fills it, so those two must classify units
 * alike.
 */
#include "text/text.h"

#include <cstring>

namespace quillbox {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at the start of bytes, 0 when there is none.
std::size_t ValidSequenceLength(std::string_view bytes, std::size_t at) {
  // Needs `at` below bytes.size(), as the lead byte is read unchecked.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const std::size_t left = bytes.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms, so they end at the final 0, as a stray
  // continuation byte does.
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && IsContinuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // The length is tested first, so a sequence cut off by the end is not read past it.
    if (left < 3 || !IsContinuation(byte(1)) || !IsContinuation(byte(2))) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && byte(1) > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !IsContinuation(byte(1)) || !IsContinuation(byte(2)) || !IsContinuation(byte(3))) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

// Writes one to four bytes and returns the new end: U+20AC becomes E2 82 AC. Surrogates are not
// refused; they take three bytes.
char* WriteUtf8Code(char* out, char32_t code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::size_t CountZeroBytes(std::string_view bytes) {
  // Eight bytes a step: a start's block of arguments may hold a megabyte.
  std::size_t count = 0;
  std::size_t at = 0;
  for (; bytes.size() - at >= 8; at += 8) {
    std::uint64_t word = 0;
    // memcpy reads at any alignment. The byte order does not matter, since only the number of zero
    // bytes is used.
    std::memcpy(&word, bytes.data() + at, 8);
    // The eight bits, one per byte, summed into the top byte.
    count += static_cast<std::size_t>(((ZeroBytes(word) >> 7) * 0x0101010101010101u) >> 56);
  }
  for (; at < bytes.size(); ++at) count += bytes[at] == '\0' ? 1 : 0;
  return count;
}

std::size_t CountOf(TextView text, char16_t unit) {
  // Four units a step: a start's items may hold a megabyte of them.
  constexpr std::uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFu;
  // Repeats the unit in all four lanes: 0x0041 becomes 0x0041004100410041.
  const std::uint64_t units = 0x0001000100010001u * unit;
  std::size_t count = 0;
  std::size_t at = 0;
  for (; text.size() - at >= 4; at += 4) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    // Leaves zero in just the lanes that match. The addition below cannot carry into the next
    // lane, as 0x7FFF + 0x7FFF is 0xFFFE.
    word ^= units;
    // Bit 15 of each unit that is zero now, exactly; then the four summed.
    const std::uint64_t same = ~(((word & kLow15) + kLow15) | word | kLow15);
    count += static_cast<std::size_t>(((same >> 15) * 0x0001000100010001u) >> 48);
  }
  for (; at < text.size(); ++at) count += text[at] == unit ? 1 : 0;
  return count;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = ValidSequenceLength(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// No sequence gives more units than it has bytes, so the text is sized once
// and cut to length at the end. ASCII, which most names are, is widened in a
// plain loop first: a name that is ASCII throughout never meets the decoder.
Text TextFromUtf8(std::string_view bytes) {
  Text text(bytes.size(), u'\0');
  text.resize(static_cast<std::size_t>(WriteTextFromUtf8(text.data(), bytes) - text.data()));
  return text;
}

// Needs room for bytes.size() units and returns the end of what it wrote.
char16_t* WriteTextFromUtf8(char16_t* out, std::string_view bytes) {
  std::size_t at = 0;
  // Eight bytes a step while they are all ASCII.
  while (bytes.size() - at >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    // Tested before anything is written, so a block with a non-ASCII byte is left whole to the
    // loops below.
    if ((word & kEveryByteBit7) != 0) break;
    for (int k = 0; k < 8; ++k) out[k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[at + k]));
    out += 8;
    at += 8;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) *out++ = static_cast<char16_t>(bytes[at++]);
  if (at == bytes.size()) return out;
  while (at < bytes.size()) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[at + i])); };
    if (byte(0) < 0x80) {
      *out++ = static_cast<char16_t>(byte(0));
      ++at;
      continue;
    }
    const std::size_t length = ValidSequenceLength(bytes, at);
    // Only one byte is escaped and the next is tried afresh as a lead: E2 82 41 gives DCE2, DC82
    // and "A".
    if (length == 0) {
      *out++ = static_cast<char16_t>(0xDC00 + byte(0));
      at += 1;
      continue;
    }
    char32_t code = 0;
    switch (length) {
      case 2: code = ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F); break;
      case 3: code = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F); break;
      default:
        code = ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
        break;
    }
    // Beyond one unit, so a surrogate pair: U+1F600 leaves 0xF600, which splits into D83D and
    // DE00.
    if (code >= 0x10000) {
      *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(code);
    }
    at += length;
  }
  return out;
}

std::string Utf8FromText(TextView text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, TextView text) {
  const std::size_t at = out.size();
  out.resize(at + Utf8Length(text));
  WriteUtf8(out.data() + at, text);
}

std::size_t Utf8Length(TextView text) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // The low half of a pair is not met here, because the pair's branch steps over it; a unit of
    // this range is an escaped byte and counts as one.
    if (unit < 0x80 || (unit >= 0xDC80 && unit <= 0xDCFF)) {
      length += 1;
    } else if (unit < 0x800) {
      length += 2;
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      length += 4;
      ++i;
    } else {
      // Also covers surrogates that are neither paired nor escapes.
      length += 3;
    }
  }
  return length;
}

char* WriteUtf8(char* out, TextView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
      continue;
    }
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    // The pair is looked for at its high half, so a low half between DC80 and DCFF is not mistaken
    // for an escaped byte.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out = WriteUtf8Code(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      *out++ = static_cast<char>(unit - 0xDC00);  // an escaped byte of the original
    } else {
      out = WriteUtf8Code(out, unit);
    }
  }
  return out;
}

// Expects a code of at most 0x10FFFF; a greater one would push the first unit out of the high
// surrogate range.
void AppendCodePoint(Text& text, char32_t code) {
  if (code >= 0x10000) {
    code -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (code >> 10));
    text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  } else {
    text += static_cast<char16_t>(code);
  }
}

// For codes below 0x80 only: where char is signed, the byte 0x80 would widen to 0xFF80.
Text TextFromAscii(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

Text DecimalText(std::int64_t number) {
  // Built from the unsigned magnitude so that the most negative number works too.
  std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  Text digits;
  // Runs at least once, so zero gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) digits.insert(digits.begin(), u'-');
  return digits;
}

namespace {

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

// The result, ellipsis included, has at most maxLength units: "abcdefghij" cut to 6 keeps 5, three
// in front and two behind, as "abc…ij".
Text ShortenInMiddle(TextView text, std::size_t maxLength) {
  if (text.size() <= maxLength) return Text(text);
  if (maxLength == 0) return Text();
  const std::size_t kept = maxLength - 1;  // one for the ellipsis
  std::size_t head = kept - kept / 2;
  std::size_t tail = kept / 2;
  // A cut through a surrogate pair drops the half that would be left over, so the result may be a
  // unit or two shorter than allowed.
  if (head > 0 && IsHighSurrogate(text[head - 1])) --head;
  if (tail > 0 && IsLowSurrogate(text[text.size() - tail])) --tail;
  return Text(text.substr(0, head)) + u'\u2026' + Text(text.substr(text.size() - tail));
}

}  // namespace quillbox
