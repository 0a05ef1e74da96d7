// The packing list: the paths to pack, handed to the packer in a file.
#pragma once

#include <vector>

#include "frame/program.h"

namespace quillbox {

// Splits a whole command line into its items, the program's own path first.
std::vector<Text> SplitCommandLine(const Text& commandLine);
// The parameters of this start, taken out of it: the command line without
// the program's path.
std::vector<Text> StartParameters(StartInfo& start);
void WritePackingList(Program& program);
// Expands environment references and removes those left unexpanded.
Text ExpandPath(const Text& path);

}  // namespace quillbox
