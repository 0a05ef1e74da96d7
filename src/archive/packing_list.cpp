#include "archive/packing_list.h"

namespace quillbox {

std::vector<Text> SplitCommandLine(const Text&) { return {}; }
std::vector<Text> StartParameters(const StartInfo&) { return {}; }
void WritePackingList(Program&) {}
Text ExpandPath(const Text&) { return Text(); }

}  // namespace quillbox
