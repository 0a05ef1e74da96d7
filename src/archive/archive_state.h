// What the archive job keeps for the whole run.
#pragma once

#include <vector>

#include "archive/pack_options.h"
#include "archive/packer_run.h"
#include "text/text.h"
#include "text/text_list.h"

namespace quillbox {

// One archive a pack makes.
struct PackTarget {
  Text archivePath;
  // The items that go into it; empty: the whole packing list.
  std::vector<Text> items;
  Text itemName;  // the item it is named after, for the progress
};

// A pack: one archive of the whole list, or one archive per item, made one
// after the other.
struct PackJob {
  std::vector<PackTarget> targets;
  std::size_t current = 0;  // the target being made
  bool perItem = false;
  sys::ProcessId watched = 0;  // whose news the window waits for
};

struct ArchiveState {
  TextList parameters;  // the paths to pack, in command-line order
  Text startFolder;     // where relative parameters are found: the folder the program was started in
  int PackCount = 0;
  // The parameters that a line of the packing list cannot carry: they reach
  // the packer as arguments instead.
  std::vector<Text> unlistedItems;
  bool wildcardItems = false;  // some parameter holds "*" or "?"
  Text packCountLabel;         // the PackCountLabel text; empty without parameters
  Text packingListPath;        // where the packing list was (or should have been) written
  bool packingListWritten = false;
  Text ZipCommand;
  Text ZipArguments;
  bool packerShown = false;  // the packer display last showed a packer found
  Text StatusMessage;
  PackOptions options;
  // True from the packer's start to its end or cancel: the window is busy and
  // another start must not hand it files.
  bool packing = false;
  PackerRun run;
  PackJob job;
  bool onePerItem = false;  // the option "One archive per item"
};

}  // namespace quillbox
