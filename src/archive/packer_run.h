// The action: run the packer, create or open the archive, end the program.
#pragma once

#include <string_view>

#include "frame/program.h"

namespace quillbox {

void PerformAction(Program& program);
int RunPacker(Program& program, const Text& path);
int CreateOrOpenArchive(Program& program, const Text& path);

}  // namespace quillbox
