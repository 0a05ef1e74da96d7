#include "text/text_list.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quillbox {

TextList::TextList(std::initializer_list<TextView> texts) {
  std::size_t length = 0;
  for (TextView text : texts) length += text.size();
  reserve(texts.size(), length);
  for (TextView text : texts) push_back(text);
}

void TextList::Grow(std::size_t more) { units_.resize(std::max(2 * units_.size(), length_ + more)); }

void TextList::reserve(std::size_t count, std::size_t length) {
  ends_.reserve(count);
  Room(length);
}

void TextList::push_back(TextView text) {
  Room(text.size());
  text.copy(units_.data() + length_, text.size());
  length_ += text.size();
  ends_.push_back(length_);
}

void TextList::push_back_utf8(std::string_view bytes) {
  // No more units than bytes; the text is written in place.
  Room(bytes.size());
  length_ = static_cast<std::size_t>(WriteTextFromUtf8(units_.data() + length_, bytes) - units_.data());
  ends_.push_back(length_);
}

namespace {

// The index of the first byte of `word` (as it lay in memory) whose bit 7
// is set in `marks`, which holds some.
int FirstMarkedByte(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(marks) / 8;
  return std::countl_zero(marks) / 8;
}

// Writes the eight bytes of `word`, read from `bytes`, as eight units.
void WidenEightBytes(char16_t* out, std::uint64_t word, const char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    // Four bytes spread over the four 16-bit halves of a word, twice.
    for (int half = 0; half < 2; ++half) {
      std::uint64_t units = (word >> (32 * half)) & 0xFFFFFFFFu;
      units = (units | (units << 16)) & 0x0000FFFF0000FFFFu;
      units = (units | (units << 8)) & 0x00FF00FF00FF00FFu;
      std::memcpy(out + 4 * half, &units, 8);
    }
  } else {
    for (int k = 0; k < 8; ++k) out[k] = static_cast<unsigned char>(bytes[k]);
  }
}

}  // namespace

void TextList::AppendUtf8Texts(std::string_view block) {
  const std::size_t texts = CountZeroBytes(block);
  if (texts == 0) return;
  ends_.reserve(ends_.size() + texts);
  // No more units than the bytes that are not the NULs; and eight more, which
  // a step below may write past a text's end before the next one's units
  // take their place.
  Room(block.size() - texts + 8);
  char16_t* const units = units_.data();
  char16_t* out = units + length_;
  const char* at = block.data();
  const char* const blockEnd = block.data() + block.size();
  for (std::size_t n = 0; n < texts; ++n) {
    // Eight bytes a step while they are ASCII and no NUL; the step that
    // meets either keeps the ASCII before it.
    while (blockEnd - at >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, at, 8);
      const std::uint64_t marks = ZeroBytes(word) | (word & kEveryByteBit7);
      WidenEightBytes(out, word, at);
      if (marks == 0) {
        out += 8;
        at += 8;
        continue;
      }
      const int plain = FirstMarkedByte(marks);
      out += plain;
      at += plain;
      break;
    }
    // Then byte by byte up to the NUL, which is there: the loop needs no
    // other bound. The decoder takes the rest of a text beyond ASCII.
    unsigned char byte = 0;
    while ((byte = static_cast<unsigned char>(*at)) - 1u < 0x7Fu) {
      *out++ = byte;
      ++at;
    }
    if (byte != 0) {
      const auto* nul = static_cast<const char*>(std::memchr(at, 0, static_cast<std::size_t>(blockEnd - at)));
      out = WriteTextFromUtf8(out, std::string_view(at, static_cast<std::size_t>(nul - at)));
      at = nul;
    }
    ++at;
    ends_.push_back(static_cast<std::size_t>(out - units));
  }
  length_ = static_cast<std::size_t>(out - units);
}

void TextList::RemoveFirst() {
  if (ends_.empty()) return;
  const std::size_t first = ends_.front();
  units_.erase(0, first);
  length_ -= first;
  ends_.erase(ends_.begin());
  // The ends count from the buffer's start, which has moved: {3, 5, 9} becomes {2, 6}.
  for (std::size_t& end : ends_) end -= first;
}

void TextList::clear() {
  units_.clear();
  length_ = 0;
  ends_.clear();
}

}  // namespace quillbox
