// Which packer runs, with which argument template, and how the settings panel shows it.
#pragma once

#include "frame/program.h"

namespace quillbox {

Text DefaultArgumentTemplate();
// The start-up reads of section Command.
void ReadCommandSettings(Program& program);
void UpdatePackerDisplay(Program& program);
void LocatePacker(Program& program);

}  // namespace quillbox
