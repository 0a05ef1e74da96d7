/*
 * Looks up English texts in the translation catalog through the platform layer, and fills the
 * placeholders of a pattern in one pass from left to right. The two halves share no state: callers
 * translate the pattern first, then format it, so inserted values are not translated or scanned
 * for placeholders.
 */
#include "text/translation.h"

#include "platform/system.h"

namespace quillbox {

Text Tr(const char* english) {
  // The empty text is the catalog's header, never a text of the program's.
  if (*english == '\0') return Text();
  return sys::LookUpTranslation(nullptr, english, nullptr, 1);
}

Text TrPlural(const char* english, const char* englishPlural, std::int64_t count) {
  return sys::LookUpTranslation(nullptr, english, englishPlural, count);
}

Text TrIn(const char* context, const char* english) { return sys::LookUpTranslation(context, english, nullptr, 1); }

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

Text FormatText(TextView pattern, std::initializer_list<TextView> values) {
  Text result;
  result.reserve(pattern.size() + 32);
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char16_t c = pattern[i];
    // A final % is copied here, which keeps the read of `i + 1` below in range.
    if (c != u'%' || i + 1 == pattern.size()) {
      result.push_back(c);
      ++i;
      continue;
    }
    if (pattern[i + 1] == u'%') {
      result.push_back(u'%');
      i += 2;
      continue;
    }
    std::size_t j = i + 1;
    std::size_t position = 0;
    // The bound keeps a long run of digits from overflowing: "%12345$s" stops at 1234, finds 5
    // instead of $, and stays literal.
    while (j < pattern.size() && IsDigit(pattern[j]) && position < 1000) {
      position = position * 10 + static_cast<std::size_t>(pattern[j] - u'0');
      ++j;
    }
    const bool numbered = j > i + 1 && j < pattern.size() && pattern[j] == u'$' && position > 0;
    if (numbered)
      ++j;
    else
      j = i + 1;
    if (j < pattern.size() && (pattern[j] == u's' || pattern[j] == u'd')) {
      // Numbered placeholders leave `next` alone: "%2$s %s" gives the second value, then the
      // first.
      const std::size_t index = numbered ? position - 1 : next++;
      if (index < values.size()) result.append(values.begin()[index]);
      i = j + 1;
      continue;
    }
    result.push_back(c);
    ++i;
  }
  return result;
}

}  // namespace quillbox
