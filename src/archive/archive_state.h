// What the archive job keeps for the whole run.
#pragma once

#include <vector>

#include "archive/packer_run.h"
#include "text/text.h"

namespace quillbox {

struct ArchiveState {
  std::vector<Text> parameters;  // the paths to pack, in command-line order
  int PackCount = 0;
  Text packCountLabel;           // the PackCountLabel text; empty without parameters
  Text packingListPath;          // where the packing list was (or should have been) written
  bool packingListWritten = false;
  Text ZipCommand;
  Text ZipArguments;
  Text StatusMessage;
  // True from the packer's start to its end or cancel: the window is busy and
  // another start must not hand it files.
  bool packing = false;
  PackerRun run;
};

}  // namespace quillbox
