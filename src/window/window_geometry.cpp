// The main window's layout for its width, the fold of the settings panel, and
// the window's place and width kept between runs.
#include <cmath>

#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "window/main_window.h"

namespace quillbox {

using toolkit::kUnchanged;

// The client width is the screen's own; the design's distances are scaled
// one by one, so the right-hand edges line up to a pixel at every scale.
void LayoutGadgets(const WindowState& window) {
  const double scale = window.LayoutScale;
  const auto px = [scale](int pixels) { return ScalePixels(pixels, scale); };
  const int width = toolkit::ClientWidth();
  // The name field and the action button share the extra width, the picker
  // button between them.
  const int half = (width - px(85)) / 2;
  toolkit::MoveGadget(PlacesCombo, kUnchanged, kUnchanged, width - px(85), px(24));
  toolkit::MoveGadget(NameField, kUnchanged, kUnchanged, half - px(25), kUnchanged);
  toolkit::MoveGadget(PickerButton, half + px(50), kUnchanged, px(20), kUnchanged);
  // The progress under the action button, as wide.
  for (int gadget : {ActionButton, ProgressBar, TimeLeftLabel}) {
    toolkit::MoveGadget(gadget, half + px(75), kUnchanged, half, kUnchanged);
  }
  for (int gadget : {CommandPanel, ViewerPanel, PackOptionsPanel, PositionPanel, VersionLabel}) {
    toolkit::MoveGadget(gadget, kUnchanged, kUnchanged, width - px(20), kUnchanged);
  }
  LayoutCountLabel(window);
  for (int gadget : {LocatePackerButton, LocateViewerButton}) {
    toolkit::MoveGadget(gadget, width - px(42), kUnchanged, kUnchanged, kUnchanged);
  }
  UpdateSettingsToggle(window);
}

void LayoutCountLabel(const WindowState& window) {
  const auto px = [&window](int pixels) { return ScalePixels(pixels, window.LayoutScale); };
  // A reason why the name is refused takes the name row's width too.
  const int width = window.countLabelWide || window.reasonShown ? toolkit::ClientWidth() - px(85) : px(141);
  toolkit::MoveGadget(PackCountLabel, kUnchanged, kUnchanged, width, kUnchanged);
}

namespace {

bool IsExpanded(const WindowState& window) {
  return toolkit::ClientHeight() >= ScalePixels(kExpandedFromHeight, window.LayoutScale);
}

}  // namespace

// The glyph points the way the next click goes.
void UpdateSettingsToggle(const WindowState& window) {
  toolkit::SetGadgetText(SettingsToggle, IsExpanded(window) ? toolkit::kGlyphUp : toolkit::kGlyphDown);
}

void ToggleSettingsPanel(const WindowState& window) {
  const int height = IsExpanded(window) ? kCollapsedHeight : kExpandedHeight;
  toolkit::SetClientHeight(ScalePixels(height, window.LayoutScale));
  UpdateSettingsToggle(window);
}

void SaveWindowGeometry(const WindowState& window, SettingsStore& settings) {
  // A minimised or maximised window's size and place say nothing of the
  // window the user arranged.
  if (toolkit::GetWindowState() != toolkit::WindowState::kNormal) return;
  MainSection main;
  // Stored at 96 dpi, so that the same file opens as wide on another display.
  main.Width = std::lround(toolkit::ClientWidth() / window.LayoutScale);
  main.KeepPos = window.KeepPos;
  const bool keepPosition = main.KeepPos != 0;
  if (keepPosition) {
    const toolkit::Point position = toolkit::OuterPosition();
    main.WinX = position.x;
    main.WinY = position.y;
  }
  SaveMainSection(settings, main, keepPosition);
}

}  // namespace quillbox
