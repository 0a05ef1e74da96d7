// The archive name, the archive picker and the action button.
#pragma once

#include "frame/program.h"

namespace quillbox {

void UpdateAction(Program& program);
void ShowArchivePicker(Program& program);
// A PickerMenu item (24 and up) was chosen.
void PickArchiveName(Program& program, int id);
Text ArchivePattern(const Text& name);

}  // namespace quillbox
