// The main window: its gadgets, fonts, menu, shortcuts, layout and geometry.
#pragma once

#include "frame/program.h"

namespace quillbox {

bool BuildMainWindow(Program& program);
void LayoutGadgets(Program& program);
void UpdateSettingsToggle(Program& program);
void ToggleSettingsPanel(Program& program);
void SaveWindowGeometry(Program& program);

}  // namespace quillbox
