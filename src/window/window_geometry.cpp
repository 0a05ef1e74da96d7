// The main window's layout for its width, the fold of the settings panel, and
// the window's place and width kept between runs.
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "window/main_window.h"

namespace quillbox {

using toolkit::kUnchanged;

void LayoutGadgets(Program& program) {
  const int width = toolkit::ClientWidth();
  // The name field and the action button share the extra width, the picker
  // button between them.
  const int half = (width - 85) / 2;
  toolkit::MoveGadget(PlacesCombo, kUnchanged, kUnchanged, width - 85, 24);
  toolkit::MoveGadget(NameField, kUnchanged, kUnchanged, half - 25, kUnchanged);
  toolkit::MoveGadget(PickerButton, half + 50, kUnchanged, 20, kUnchanged);
  toolkit::MoveGadget(ActionButton, half + 75, kUnchanged, half, kUnchanged);
  for (int gadget : {CommandPanel, ViewerPanel, PositionPanel, VersionLabel}) {
    toolkit::MoveGadget(gadget, kUnchanged, kUnchanged, width - 20, kUnchanged);
  }
  for (int gadget : {LocatePackerButton, LocateViewerButton}) {
    toolkit::MoveGadget(gadget, width - 42, kUnchanged, kUnchanged, kUnchanged);
  }
  UpdateSettingsToggle(program);
}

// The glyph points the way the next click goes.
void UpdateSettingsToggle(Program&) {
  const bool expanded = toolkit::ClientHeight() >= kExpandedFromHeight;
  toolkit::SetGadgetText(SettingsToggle, Text(1, expanded ? toolkit::kGlyphUp : toolkit::kGlyphDown));
}

void ToggleSettingsPanel(Program& program) {
  const bool expanded = toolkit::ClientHeight() >= kExpandedFromHeight;
  toolkit::SetClientHeight(expanded ? kCollapsedHeight : kExpandedHeight);
  UpdateSettingsToggle(program);
}

void SaveWindowGeometry(Program& program) {
  // A minimised or maximised window's size and place say nothing of the
  // window the user arranged.
  if (toolkit::GetWindowState() != toolkit::WindowState::kNormal) return;
  MainSection main;
  main.Width = toolkit::ClientWidth();
  main.KeepPos = program.window.KeepPos;
  const bool keepPosition = main.KeepPos != 0;
  if (keepPosition) {
    const toolkit::Point position = toolkit::OuterPosition();
    main.WinX = position.x;
    main.WinY = position.y;
  }
  SaveMainSection(program.settings, main, keepPosition);
}

}  // namespace quillbox
