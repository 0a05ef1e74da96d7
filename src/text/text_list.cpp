/*
 * Packs texts end to end into one buffer and records where each one ends. Both ways of adding call
 * Room first, write after the used units, then advance `length_` and store it as the new end, so
 * the last end equals `length_`.
 */
#include "text/text_list.h"

#include <algorithm>

namespace quillbox {

TextList::TextList(std::initializer_list<TextView> texts) {
  std::size_t length = 0;
  for (TextView text : texts) length += text.size();
  reserve(texts.size(), length);
  for (TextView text : texts) push_back(text);
}

// Growth at least doubles the buffer, so repeated adding rarely reallocates: 8 units with 6 used
// and 5 wanted become 16.
void TextList::Room(std::size_t more) {
  if (units_.size() - length_ < more) units_.resize(std::max(2 * units_.size(), length_ + more));
}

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
