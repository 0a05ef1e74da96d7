// 7-Zip's progress output on any bytes, cut anywhere: the reading does not
// depend on where the pipe's reads split the stream, and the percent stays
// in range (-1 until the packer has said, else 0 to 100).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archive/packer_progress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: how many cuts; the next ones: the length of each piece.
  const std::size_t cuts = data[0] % 16;
  std::size_t at = 1;
  std::size_t lengths[16] = {};
  for (std::size_t i = 0; i < cuts && at < size; ++i) lengths[i] = data[at++];
  const std::string_view stream(reinterpret_cast<const char*>(data + at), size - at);

  quillbox::ProgressReader whole;
  quillbox::ReadProgress(whole, stream);
  quillbox::ProgressReader pieces;
  std::string_view rest = stream;
  for (std::size_t i = 0; i < cuts && !rest.empty(); ++i) {
    const std::size_t length = lengths[i] < rest.size() ? lengths[i] : rest.size();
    quillbox::ReadProgress(pieces, rest.substr(0, length));
    rest.remove_prefix(length);
  }
  quillbox::ReadProgress(pieces, rest);

  if (whole.latest.percent != pieces.latest.percent || whole.latest.item != pieces.latest.item ||
      whole.pending != pieces.pending) {
    std::abort();
  }
  if (whole.latest.percent < -1 || whole.latest.percent > 100) std::abort();
  // The console's view of the same output is made without fault.
  (void)quillbox::ConsoleText(stream);
  return 0;
}
