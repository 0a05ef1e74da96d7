// The settings panel's viewer choice and window-position option.
#pragma once

#include "frame/program.h"

namespace quillbox {

void LoadViewerChoice(Program& program);
void ApplyViewerCommand(ViewerState& viewer);
void ChooseViewer(Program& program);
void ToggleRememberPosition(Program& program);
void SaveViewerChoice(Program& program);
Text OtherOptionCaption(const Text& zipViewer);

}  // namespace quillbox
