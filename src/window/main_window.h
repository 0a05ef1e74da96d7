// The main window: its gadgets, fonts, menu, shortcuts, layout and geometry.
#pragma once

#include <cmath>

#include "frame/program.h"
#include "quillbox_version.h"

namespace quillbox {

// The main window's title. A second start finds the running instance by this
// exact text, trailing blank included; nothing changes it once the window is open.
inline constexpr char16_t kMainWindowTitle[] = u"Quillbox ";
// The version label: the name and the version from the build, the same text on
// every system.
inline constexpr char16_t kVersionText[] = u"Quillbox " QUILLBOX_VERSION_TEXT ", Unicode, x64";

// The client sizes the window is designed for.
inline constexpr int kDesignWidth = 380;
inline constexpr int kCollapsedHeight = 125;
inline constexpr int kExpandedHeight = 258;
// From this client height on the settings panel counts as open.
inline constexpr int kExpandedFromHeight = 136;

// A length of the gadget table (96-dpi pixels) in the window's pixels.
inline int ScalePixels(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

bool BuildMainWindow(Program& program);
void LayoutGadgets(Program& program);
void UpdateSettingsToggle(Program& program);
void ToggleSettingsPanel(Program& program);
void SaveWindowGeometry(Program& program);

}  // namespace quillbox
