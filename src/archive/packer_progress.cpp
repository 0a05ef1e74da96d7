#include "archive/packer_progress.h"

#include <algorithm>

namespace quillbox {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// One piece of output between control characters: "  7% 3 + name", " 100%",
// or something that is no progress at all.
void TakePiece(PackProgress& progress, std::string_view piece) {
  SkipSpaces(piece);
  std::size_t digits = 0;
  while (digits < piece.size() && digits < 3 && IsDigit(piece[digits])) ++digits;
  // Four digits fail too: in "1234%" the fourth stands where "%" must be.
  if (digits == 0 || digits >= piece.size() || piece[digits] != '%') return;
  int percent = 0;
  for (std::size_t i = 0; i < digits; ++i) percent = percent * 10 + (piece[i] - '0');
  if (percent > 100) return;
  piece.remove_prefix(digits + 1);
  SkipSpaces(piece);
  // The count of items done so far.
  while (!piece.empty() && IsDigit(piece.front())) piece.remove_prefix(1);
  SkipSpaces(piece);
  // What it does with the item ("+" add, "U" update, ...), then its name.
  Text item;
  if (piece.size() > 2 && piece[1] == ' ') {
    piece.remove_prefix(2);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    item = TextFromUtf8(piece);
  }
  // A piece without a name, such as "42% 17", empties the item.
  progress.percent = percent;
  progress.item = item;
}

constexpr std::size_t kLongestPiece = 4096;
constexpr std::string_view kLineControls = "\b\r\n";

}  // namespace

// Whole pieces are read where they lie; only a piece cut by the end of the
// bytes is kept, for the bytes that finish it.
void ReadProgress(ProgressReader& reader, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of(kLineControls);
    const std::string_view piece = bytes.substr(0, end);
    if (end == std::string_view::npos || !reader.pending.empty()) {
      const std::size_t room = kLongestPiece - std::min(reader.pending.size(), kLongestPiece);
      reader.pending.append(piece.substr(0, room));
      if (end == std::string_view::npos) return;
      TakePiece(reader.latest, reader.pending);
      reader.pending.clear();
    } else if (!piece.empty()) {
      TakePiece(reader.latest, piece.substr(0, kLongestPiece));
    }
    bytes.remove_prefix(end + 1);
  }
}

std::string ConsoleText(std::string_view output) {
  std::string text;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == '\b') {
      // Stops at the line's start, so the newline before it stays.
      if (text.size() > lineStart) text.pop_back();
    } else if (c == '\r' && i + 1 < output.size() && output[i + 1] != '\n') {
      // "10%\r20%" leaves "20%"; a CR before LF or at the very end is kept.
      text.resize(lineStart);
    } else {
      text += c;
      if (c == '\n') lineStart = text.size();
    }
  }
  return text;
}

}  // namespace quillbox
