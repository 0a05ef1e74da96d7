// A list of texts kept in one block of characters. A start may carry a
// hundred thousand paths: held so, they cost no allocation each, and no more
// memory than their characters and one end position each.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text.h"

namespace quillbox {

class TextList {
 public:
  // Reads the texts in order; a view stays valid until the list changes.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TextView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TextView;

    Iterator() = default;
    Iterator(const char16_t* units, const std::size_t* end, std::size_t begin)
        : units_(units), end_(end), begin_(begin) {}
    TextView operator*() const { return TextView(units_ + begin_, *end_ - begin_); }
    Iterator& operator++() {
      begin_ = *end_++;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return end_ == other.end_; }

   private:
    // Each step reads one end position: the text runs from the one before.
    const char16_t* units_ = nullptr;
    const std::size_t* end_ = nullptr;
    std::size_t begin_ = 0;
  };

  using const_iterator = Iterator;
  using value_type = TextView;

  TextList() = default;
  TextList(std::initializer_list<TextView> texts);
  TextList(const TextList&) = default;
  TextList& operator=(const TextList&) = default;
  // A list moved from is left empty, its length with it.
  TextList(TextList&& other) noexcept
      : units_(std::move(other.units_)), length_(std::exchange(other.length_, 0)), ends_(std::move(other.ends_)) {
    other.clear();
  }
  TextList& operator=(TextList&& other) noexcept {
    units_ = std::move(other.units_);
    length_ = std::exchange(other.length_, 0);
    ends_ = std::move(other.ends_);
    other.clear();
    return *this;
  }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // The characters of all texts together.
  std::size_t TotalLength() const { return length_; }
  // All the texts' characters, one text after the other.
  TextView Units() const { return TextView(units_.data(), length_); }
  TextView operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return TextView(units_.data() + begin, ends_[index] - begin);
  }
  Iterator begin() const { return Iterator(units_.data(), ends_.data(), 0); }
  Iterator end() const { return Iterator(units_.data(), ends_.data() + ends_.size(), 0); }

  // Room for `count` texts of `length` characters in all.
  void reserve(std::size_t count, std::size_t length);
  void push_back(TextView text);
  // Adds the text of UTF-8 bytes, decoded as TextFromUtf8 does.
  void push_back_utf8(std::string_view bytes);
  // Adds each text of `block`, where every text is ended by a NUL byte (a
  // start's arguments as the system lays them out), each decoded as
  // push_back_utf8 does; bytes after the last NUL are no text.
  void AppendUtf8Texts(std::string_view block);
  // Takes the first text away, keeping the others in order.
  void RemoveFirst();
  void clear();

  friend bool operator==(const TextList& a, const TextList& b) {
    return a.ends_ == b.ends_ && TextView(a.units_.data(), a.length_) == TextView(b.units_.data(), b.length_);
  }

 private:
  // Makes room for `more` units after the used ones; the test is inline, as
  // it runs for every text and almost always passes.
  void Room(std::size_t more) {
    if (units_.size() - length_ < more) Grow(more);
  }
  void Grow(std::size_t more);

  // Every text, one after the other, in the first `length_` units; the rest
  // is room, so that a text is written in place without a resize each.
  Text units_;
  std::size_t length_ = 0;
  std::vector<std::size_t> ends_;  // where each text ends in `units_`
};

}  // namespace quillbox
