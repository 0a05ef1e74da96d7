// The launcher's word to the window program (window_program.h): the lock's
// two descriptors, its file, the socket's name, the launcher's own file and
// the file of the arguments, as "LOCK:HEX:LISTENER:HEX:HEX:ARGUMENTS" (the
// texts in hexadecimal, since a socket's name may begin with a NUL and a
// path may hold any byte but NUL).
#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/window_program.h"

namespace quillbox::sys::posix {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

std::string Hex(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    hex += kDigits[value >> 4];
    hex += kDigits[value & 15];
  }
  return hex;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(std::string_view hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = DigitValue(hex[i]);
    const int low = DigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// A descriptor, or -1 for none.
bool Descriptor(std::string_view text, int& descriptor) {
  if (text == "-1") {
    descriptor = -1;
    return true;
  }
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), descriptor);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string EncodeWindowStart(const WindowStart& start) {
  return std::to_string(start.held.lockDescriptor) + ':' + Hex(start.held.lockPath) + ':' +
         std::to_string(start.held.listener) + ':' + Hex(start.held.listeningAt) + ':' + Hex(start.programFile) + ':' +
         std::to_string(start.arguments);
}

bool DecodeWindowStart(std::string_view text, WindowStart& start) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t colon = text.find(':', from);
    fields.push_back(text.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
    if (colon == std::string_view::npos) break;
    from = colon + 1;
  }
  WindowStart read;
  if (fields.size() != 6 || !Descriptor(fields[0], read.held.lockDescriptor) ||
      !FromHex(fields[1], read.held.lockPath) || !Descriptor(fields[2], read.held.listener) ||
      !FromHex(fields[3], read.held.listeningAt) || !FromHex(fields[4], read.programFile) ||
      !Descriptor(fields[5], read.arguments)) {
    return false;
  }
  start = std::move(read);
  return true;
}

}  // namespace quillbox::sys::posix
