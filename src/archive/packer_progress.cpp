/*
 * Turns the packer's raw output into a percentage and an item name, and into plain text for
 * messages. ReadProgress gathers bytes in reader.pending until a control character ends the piece,
 * so a piece may arrive split over several calls; TakePiece then updates reader.latest or leaves
 * it alone. ConsoleText shares none of that state.
 */
#include "archive/packer_progress.h"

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

bool IsLineControl(char c) { return c == '\b' || c == '\r' || c == '\n'; }

}  // namespace

void ReadProgress(ProgressReader& reader, std::string_view bytes) {
  for (char c : bytes) {
    if (IsLineControl(c)) {
      if (!reader.pending.empty()) TakePiece(reader.latest, reader.pending);
      reader.pending.clear();
    } else if (reader.pending.size() < 4096) {
      // Past 4096 bytes the rest of a piece is dropped, which bounds the buffer.
      reader.pending += c;
    }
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
