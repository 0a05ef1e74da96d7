#include "window/name_action.h"

namespace quillbox {

void UpdateAction(Program&) {}
void ShowArchivePicker(Program&) {}
void PickArchiveName(Program&, int) {}
Text ArchivePattern(const Text&) { return Text(); }

}  // namespace quillbox
