#include "window/viewer_choice.h"

namespace quillbox {

void LoadViewerChoice(Program&) {}
void ApplyViewerCommand(Program&) {}
void ChooseViewer(Program&) {}
void ToggleRememberPosition(Program&) {}
void SaveViewerChoice(Program&) {}
Text OtherOptionCaption(const Text&) { return Text(); }

}  // namespace quillbox
