#include "archive/packer_command.h"

namespace quillbox {

Text DefaultArgumentTemplate() { return Text(); }
void ReadCommandSettings(Program&) {}
void UpdatePackerDisplay(Program&) {}
void LocatePacker(Program&) {}

}  // namespace quillbox
