// The command-line rule on any text: it never fails, and every character of
// an item comes from the line in order (nothing invented, nothing reordered).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "archive/packing_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::Text line;
  for (std::size_t i = 0; i + 1 < size; i += 2) line += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  std::size_t at = 0;
  for (const quillbox::Text& item : quillbox::SplitCommandLine(line)) {
    for (char16_t c : item) {
      at = line.find(c, at);
      if (at == quillbox::Text::npos) std::abort();
      ++at;
    }
  }
  return 0;
}
