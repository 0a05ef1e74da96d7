// The settings panel's viewer choice and window-position option.
#pragma once

#include "settings/settings_store.h"
#include "window/window_state.h"

namespace quillbox {

void LoadViewerChoice(ViewerState& viewer, SettingsStore& settings);
void ApplyViewerCommand(ViewerState& viewer);
void ChooseViewer(ViewerState& viewer);
void ToggleRememberPosition(WindowState& window);
void SaveViewerChoice(ViewerState& viewer, SettingsStore& settings);
Text OtherOptionCaption(const Text& zipViewer);

}  // namespace quillbox
