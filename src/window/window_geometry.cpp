// The main window's layout for its width, the fold of the settings panel, and
// the window's place and width kept between runs.
#include <cmath>

#include "platform/toolkit.h"
#include "window/main_window.h"

namespace quillbox {

using toolkit::kUnchanged;

int ScalePixels(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

namespace {

bool IsExpanded(const WindowState& window) {
  return toolkit::ClientHeight() >= ScalePixels(kExpandedFromHeight, window.LayoutScale);
}

}  // namespace

// The client width is the screen's own; the design's distances are scaled
// one by one, so the right-hand edges line up to a pixel at every scale.
void LayoutGadgets(Program& program) {
  const auto scaled = [&](int pixels) { return ScalePixels(pixels, program.window.LayoutScale); };
  const int width = toolkit::ClientWidth();
  // The name field and the action button share the extra width, the picker
  // button between them.
  const int half = (width - scaled(85)) / 2;
  toolkit::MoveGadget(PlacesCombo, kUnchanged, kUnchanged, width - scaled(85), scaled(24));
  toolkit::MoveGadget(NameField, kUnchanged, kUnchanged, half - scaled(25), kUnchanged);
  toolkit::MoveGadget(PickerButton, half + scaled(50), kUnchanged, scaled(20), kUnchanged);
  toolkit::MoveGadget(ActionButton, half + scaled(75), kUnchanged, half, kUnchanged);
  for (int gadget : {CommandPanel, ViewerPanel, PositionPanel, VersionLabel}) {
    toolkit::MoveGadget(gadget, kUnchanged, kUnchanged, width - scaled(20), kUnchanged);
  }
  for (int gadget : {LocatePackerButton, LocateViewerButton}) {
    toolkit::MoveGadget(gadget, width - scaled(42), kUnchanged, kUnchanged, kUnchanged);
  }
  UpdateSettingsToggle(program);
}

// The glyph points the way the next click goes.
void UpdateSettingsToggle(Program& program) {
  const bool expanded = IsExpanded(program.window);
  toolkit::SetGadgetText(SettingsToggle, Text(1, expanded ? toolkit::kGlyphUp : toolkit::kGlyphDown));
}

void ToggleSettingsPanel(Program& program) {
  const double scale = program.window.LayoutScale;
  toolkit::SetClientHeight(ScalePixels(IsExpanded(program.window) ? kCollapsedHeight : kExpandedHeight, scale));
  UpdateSettingsToggle(program);
}

void SaveWindowGeometry(Program& program) {
  SettingsStore& settings = program.settings;
  settings.CurrentSection = u"Main";
  // A minimised or maximised window's size and place say nothing of the
  // window the user arranged.
  if (toolkit::GetWindowState() != toolkit::WindowState::kNormal) return;
  // The width in 96-dpi pixels, so that one settings file means the same
  // window on every screen; the position stays in the screen's own pixels.
  SettingsNumber(settings, Write, u"Width", ScalePixels(toolkit::ClientWidth(), 1.0 / program.window.LayoutScale));
  if (program.window.KeepPos != 0) {
    const toolkit::Point position = toolkit::OuterPosition();
    SettingsNumber(settings, Write, u"WinX", position.x);
    SettingsNumber(settings, Write, u"WinY", position.y);
  }
  SettingsNumber(settings, Write, u"KeepPos", program.window.KeepPos);
}

}  // namespace quillbox
