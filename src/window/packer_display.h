// The packer's row of the settings panel: which packer runs and with which
// template, or that none was found; and locating one.
#pragma once

#include "archive/archive_state.h"
#include "settings/settings_store.h"
#include "window/window_state.h"

namespace quillbox {

// Settles the packer command and shows it; without a packer the panel opens.
void UpdatePackerDisplay(ArchiveState& archive, const WindowState& window);
// The found packer's colour after the count changed (dimmed with nothing to
// pack); the packer is not looked for again, and a packer not found stays so.
void ShowPackerCount(const ArchiveState& archive);
// What the packer's row says when there is no packer.
Text PackerNotFoundText();
// The open-file requester for 7z.exe; a chosen file becomes ZipCommand, in
// the settings too.
void LocatePacker(ArchiveState& archive, SettingsStore& settings);

}  // namespace quillbox
