// A later start's request as the running window decodes it, on any bytes:
// decoding and encoding again gives back every finished path's bytes (so no
// byte of a name, UTF-8 or not, is lost or changed on the way), and every
// packing-list line made of a decoded path is valid UTF-8 that reads back
// as that very path (7-Zip refuses a list over one line that is not).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "archive/literal_items.h"
#include "platform/posix/hand_over_request.h"

namespace {

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<quillbox::Text> paths = quillbox::sys::posix::DecodeRequest(bytes);
  const std::size_t last = bytes.rfind('\0');
  const std::string_view finished = last == std::string_view::npos ? std::string_view() : bytes.substr(0, last + 1);
  if (quillbox::sys::posix::EncodeRequest(paths) != finished) std::abort();
  for (const quillbox::Text& path : paths) {
    std::string line(3 * path.size() + 2, '\0');
    bool wildcard = false;
    const char* end = quillbox::WriteListLine(line.data(), path, wildcard);
    if (end == nullptr) continue;  // such a path reaches 7-Zip as an argument instead
    line.resize(static_cast<std::size_t>(end - line.data()));
    if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) std::abort();
    line.resize(line.size() - 2);
    if (!IsValidUtf8(line) || quillbox::TextFromUtf8(line) != path) std::abort();
  }
  return 0;
}
