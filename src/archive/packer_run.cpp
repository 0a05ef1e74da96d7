#include "archive/packer_run.h"

namespace quillbox {

void PerformAction(Program&) {}
int RunPacker(Program&, const Text&) { return 0; }
int CreateOrOpenArchive(Program&, const Text&) { return 0; }

}  // namespace quillbox
