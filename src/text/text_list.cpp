#include "text/text_list.h"


namespace quillbox {

TextList::TextList(std::initializer_list<TextView> texts) {
  std::size_t length = 0;
  for (TextView text : texts) length += text.size();
  reserve(texts.size(), length);
  for (TextView text : texts) push_back(text);
}

void TextList::reserve(std::size_t count, std::size_t length) {
  ends_.reserve(count);
  units_.reserve(length);
}

void TextList::push_back(TextView text) {
  units_.append(text);
  ends_.push_back(units_.size());
}

void TextList::push_back_utf8(std::string_view bytes) {
  AppendTextFromUtf8(units_, bytes);
  ends_.push_back(units_.size());
}

void TextList::RemoveFirst() {
  if (ends_.empty()) return;
  const std::size_t first = ends_.front();
  units_.erase(0, first);
  ends_.erase(ends_.begin());
  for (std::size_t& end : ends_) end -= first;
}

void TextList::clear() {
  units_.clear();
  ends_.clear();
}

}  // namespace quillbox
