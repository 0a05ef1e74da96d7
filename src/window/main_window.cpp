#include "window/main_window.h"

namespace quillbox {

bool BuildMainWindow(Program&) { return false; }
void LayoutGadgets(Program&) {}
void UpdateSettingsToggle(Program&) {}
void ToggleSettingsPanel(Program&) {}
void SaveWindowGeometry(Program&) {}

}  // namespace quillbox
