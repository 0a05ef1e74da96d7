// The settings panel's pack-options row: one archive per item, and the
// items' own folder as the place to start in. Each option is stored in
// section Pack as soon as the user changes it.
#pragma once

#include "archive/archive_state.h"
#include "settings/settings_store.h"
#include "window/window_state.h"

namespace quillbox {

// Reads section Pack and sets the row's check boxes.
void LoadPackOptions(ArchiveState& archive, PlacesState& places, SettingsStore& settings);
// The action button follows at once: with items, the name then gives only the ending.
void ToggleOnePerItem(ArchiveState& archive, WindowState& window, SettingsStore& settings);
// Takes effect at the next start with items.
void ToggleStartInItemsFolder(PlacesState& places, SettingsStore& settings);

}  // namespace quillbox
