// How far the packer is, read from 7-Zip's progress output (its -bsp1
// switch): a line such as " 42% 17 + docs/report.txt" that is rewritten in
// place, by backspaces on a pipe or a carriage return on a console.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quillbox {

struct PackProgress {
  int percent = -1;  // -1 until the packer has said
  Text item;         // the item it is on; empty when it did not say
};

struct ProgressReader {
  std::string pending;  // the part of a progress line that has not ended yet
  PackProgress latest;
};

// Takes the next bytes of the packer's output; what they say of the progress
// goes to reader.latest. Other output leaves it as it was.
void ReadProgress(ProgressReader& reader, std::string_view bytes);

// The text of a program's output as a console would have shown it at the
// end: each backspace takes back the character before it, and a carriage
// return starts its line anew, so that rewritten progress lines leave nothing.
std::string ConsoleText(std::string_view output);

}  // namespace quillbox
