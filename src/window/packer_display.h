// The packer's row of the settings panel: which packer runs and with which
// template, or that none was found; and locating one.
#pragma once

#include "archive/archive_state.h"
#include "settings/settings_store.h"
#include "window/window_state.h"

namespace quillbox {

// Settles the packer command and shows it; without a packer the panel opens.
void UpdatePackerDisplay(ArchiveState& archive, const WindowState& window);
// The open-file requester for 7z.exe; a chosen file becomes ZipCommand, in
// the settings too.
void LocatePacker(ArchiveState& archive, SettingsStore& settings);

}  // namespace quillbox
