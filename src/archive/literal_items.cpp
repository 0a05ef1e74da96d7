#include "archive/literal_items.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "archive/packing_list.h"
#include "text/translation.h"

namespace quillbox {
namespace {

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Bytes that were no valid UTF-8 travel as lone surrogates: 7-Zip refuses a
// list that holds them.
bool IsValidUtf16(TextView item) {
  for (std::size_t i = 0; i < item.size(); ++i) {
    if (!IsSurrogate(item[i])) continue;
    if (!IsHighSurrogate(item[i]) || i + 1 == item.size() || !IsLowSurrogate(item[i + 1])) return false;
    ++i;
  }
  return true;
}

// Control characters shown as the replacement character, so that a name
// with a line end stays on its own line of a message.
Text Shown(TextView item) {
  Text shown(item);
  for (char16_t& c : shown) {
    if (c < 0x20) c = 0xFFFD;
  }
  return shown;
}

}  // namespace

bool HoldsWildcard(TextView item) {
  // A plain scan: find_first_of looks each character up in the set, once per
  // item of a list that may hold a hundred thousand.
  for (char16_t c : item) {
    if (c == u'*' || c == u'?') return true;
  }
  return false;
}

bool ListLineIsLiteral(TextView item) {
  // An empty item stays the empty line it always was.
  if (item.empty()) return true;
  for (char16_t c : item) {
    if (c < 0x20 || c == u'"') return false;
  }
  // 7-Zip skips a mark at the start of any line, not only the file's first.
  if (item.front() == u' ' || item.back() == u' ' || item.front() == 0xFEFF) return false;
  return IsValidUtf16(item);
}

namespace {

// What an ASCII character means to a line of the list: it ends literal
// carrying (a control character, a double quote) or it is a wildcard.
enum : unsigned char { kPlain = 0, kNotLiteral = 1, kWildcard = 2 };

constexpr auto kAsciiClasses = [] {
  struct Table {
    unsigned char of[0x80] = {};
  } table;
  for (int c = 0; c < 0x20; ++c) table.of[c] = kNotLiteral;
  table.of[static_cast<int>('"')] = kNotLiteral;
  table.of[static_cast<int>('*')] = kWildcard;
  table.of[static_cast<int>('?')] = kWildcard;
  return table;
}();

}  // namespace

namespace {

// The rest of a name from its first unit beyond ASCII on, encoded at `end`;
// gathers the classes of its ASCII characters, and gives null at a lone
// surrogate. Kept out of line, so that the loop for ASCII stays tight.
[[gnu::noinline]] char* EncodeBeyondAscii(char* end, TextView item, std::size_t i, unsigned char& classes) {
  for (; i < item.size(); ++i) {
    const char16_t c = item[i];
    if (c < 0x80) {
      *end++ = static_cast<char>(c);
      classes |= kAsciiClasses.of[c];
    } else if (!IsSurrogate(c)) {
      end = WriteUtf8Code(end, c);
    } else if (IsHighSurrogate(c) && i + 1 < item.size() && IsLowSurrogate(item[i + 1])) {
      end = WriteUtf8Code(end, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (item[i + 1] - 0xDC00));
      ++i;
    } else {
      return nullptr;
    }
  }
  return end;
}

}  // namespace

char* WriteListLine(char* out, TextView item, bool& wildcard) {
  // One pass tests and encodes: what a line cannot carry shows on the way,
  // in the classes of the ASCII characters or as a lone surrogate. A run of
  // ASCII at the start, all of most names, takes the tightest loop.
  unsigned char classes = kPlain;
  std::size_t i = 0;
  for (; i < item.size() && item[i] < 0x80; ++i) {
    out[i] = static_cast<char>(item[i]);
    classes |= kAsciiClasses.of[item[i]];
  }
  char* end = out + i;
  const bool beyondAscii = i < item.size();
  if (beyondAscii) {
    end = EncodeBeyondAscii(end, item, i, classes);
    if (end == nullptr) {
      wildcard = wildcard || HoldsWildcard(item);
      return nullptr;
    }
  }
  if ((classes & kWildcard) != 0) wildcard = true;
  if ((classes & kNotLiteral) != 0) return nullptr;
  if (!item.empty() && (item.front() == u' ' || item.back() == u' ')) return nullptr;
  if (beyondAscii && item.front() == 0xFEFF) return nullptr;
  *end++ = '\r';
  *end++ = '\n';
  return end;
}

namespace {

// Bit 15 of some unit of the four in `word` that is zero; 0 when none is.
constexpr std::uint64_t SomeUnitZero(std::uint64_t word) {
  return (word - 0x0001000100010001u) & ~word & 0x8000800080008000u;
}

// Writes four units of ASCII at `from` as four bytes.
void NarrowFourUnits(char* out, const char16_t* from) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t units = 0;
    std::memcpy(&units, from, 8);
    // Each unit's byte beside the one before it, twice.
    units = (units | (units >> 8)) & 0x0000FFFF0000FFFFu;
    units = (units | (units >> 16)) & 0xFFFFFFFFu;
    const auto bytes = static_cast<std::uint32_t>(units);
    std::memcpy(out, &bytes, 4);
  } else {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(from[k]);
  }
}

// Whether every unit is ASCII that a line carries as it is: no control
// character and no double quote. Sets `wildcard` when one is "*" or "?".
// Four units a step, as a start may hold a megabyte of them.
bool LineSafeAscii(TextView units, bool& wildcard) {
  std::uint64_t refused = 0;
  std::uint64_t wildcards = 0;
  std::size_t i = 0;
  for (; units.size() - i >= 4; i += 4) {
    std::uint64_t word = 0;
    std::memcpy(&word, units.data() + i, 8);
    // Bit 7 of a unit beyond ASCII, or of one below 0x20 (which stays below
    // 0x80 when 0x60 is added; a carry out of a unit beyond ASCII changes
    // nothing, as that word is refused already).
    refused |= (word & 0xFF80FF80FF80FF80u) | (~(word + 0x0060006000600060u) & 0x0080008000800080u) |
               SomeUnitZero(word ^ 0x0022002200220022u);
    wildcards |= SomeUnitZero(word ^ 0x002A002A002A002Au) | SomeUnitZero(word ^ 0x003F003F003F003Fu);
  }
  unsigned char classes = kPlain;
  for (; i < units.size(); ++i) {
    const char16_t c = units[i];
    classes |= c < 0x80 ? kAsciiClasses.of[c] : static_cast<unsigned char>(kNotLiteral);
  }
  if (refused != 0 || (classes & kNotLiteral) != 0) return false;
  if (wildcards != 0 || (classes & kWildcard) != 0) wildcard = true;
  return true;
}

}  // namespace

char* WritePlainListLines(char* out, const TextList& items, bool& wildcard) {
  // All the characters are tested at once, without the items' bounds; then
  // each item is only narrowed.
  const TextView units = items.Units();
  bool anyWildcard = false;
  if (!LineSafeAscii(units, anyWildcard)) return nullptr;
  const char16_t* const unitsEnd = units.data() + units.size();
  for (TextView item : items) {
    if (!item.empty() && (item.front() == u' ' || item.back() == u' ')) return nullptr;
    // Four units a step, which may read on into the next items' units and
    // write past this line: its line end and the next lines take their place.
    const char16_t* from = item.data();
    const char16_t* const to = from + item.size();
    char* at = out;
    for (; from < to && unitsEnd - from >= 4; from += 4, at += 4) NarrowFourUnits(at, from);
    for (; from < to; ++from) *at++ = static_cast<char>(*from);
    out += item.size();
    *out++ = '\r';
    *out++ = '\n';
  }
  if (anyWildcard) wildcard = true;
  return out;
}

std::vector<Text> LiteralArguments(const Text& argumentTemplate, bool wildcardItems,
                                   const std::vector<Text>& unlisted) {
  std::vector<Text> arguments;
  if (wildcardItems) {
    bool matchingOff = false;
    for (const Text& argument : SplitCommandLine(argumentTemplate)) {
      matchingOff = matchingOff || sys::SameLowerCase(argument, u"-spd");
    }
    if (!matchingOff) arguments.push_back(u"-spd");
  }
  if (!unlisted.empty()) {
    arguments.push_back(u"--");
    arguments.insert(arguments.end(), unlisted.begin(), unlisted.end());
  }
  return arguments;
}

std::vector<Text> ArgumentsBeyondRoom(const std::vector<Text>& arguments, const sys::ArgumentRoom& room) {
  std::vector<Text> beyond;
  std::size_t used = 0;
  for (const Text& argument : arguments) {
    const std::size_t size = sys::ArgumentSize(argument);
    if (size <= room.each && used + size <= room.total) {
      used += size;
    } else {
      beyond.push_back(argument);
      // Once the room has run out, every later one is beyond it too.
      if (size <= room.each) used = room.total;
    }
  }
  return beyond;
}

Text AddLiteralArguments(const Text& argumentTemplate, bool wildcardItems, const std::vector<Text>& unlisted,
                         sys::RunRequest& request) {
  const std::vector<Text> arguments = LiteralArguments(argumentTemplate, wildcardItems, unlisted);
  const std::vector<Text> beyond = ArgumentsBeyondRoom(arguments, sys::RoomForMoreArguments(request));
  if (beyond.empty()) {
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    return Text();
  }
  Text message = Tr("Cannot pass these items to the packer: its command line would be too long");
  for (const Text& item : beyond) message += u"\r\n" + Shown(item);
  return message;
}

}  // namespace quillbox
