// The packing list: the paths to pack, handed to the packer in a file.
#pragma once

#include <vector>

#include "frame/program.h"

namespace quillbox {

// Splits a whole command line into its items, the program's own path first.
std::vector<Text> SplitCommandLine(const Text& commandLine);
// The parameters of this start: the command line without the program's path.
std::vector<Text> StartParameters(const StartInfo& start);
// The same, taken out of the start information instead of copied.
std::vector<Text> TakeStartParameters(StartInfo& start);
// Whether this start has parameters, without copying them.
bool HasStartParameters(const StartInfo& start);
void WritePackingList(Program& program);
// Paths a later start handed over, added at the end of the list unless they
// are in it already; the list file is rewritten in one piece.
void AppendToPackingList(ArchiveState& archive, const std::vector<Text>& paths);
// Expands environment references and removes those left unexpanded.
Text ExpandPath(const Text& path);

}  // namespace quillbox
