// The settings panel's pack-options row: the compression level list and the
// password button with its requester. The options live in the archive
// state; this row shows them, says when one is not in force and why, and
// keeps the level in the settings file. The password is never stored.
#pragma once

#include "archive/archive_state.h"
#include "settings/settings_store.h"
#include "text/text.h"
#include "window/window_state.h"

namespace quillbox {

// Fills the level list and reads the stored level. After BuildMainWindow.
void LoadPackOptions(ArchiveState& archive, SettingsStore& settings);
// The level list's change of selection.
void ChooseLevel(ArchiveState& archive);
// The password button: the requester; OK with both fields alike sets the
// password (both empty: none), Escape changes nothing. The row and the count
// text follow.
void ChoosePassword(ArchiveState& archive, WindowState& window);
// Enables the row's gadgets as the packer and its template let the options
// apply, with the reason in the tooltip of one that does not; the password
// button and the count text say whether the archive will be encrypted.
// After UpdatePackerDisplay, whenever the packer may have changed.
void UpdatePackOptionsRow(const ArchiveState& archive, const WindowState& window);
// The count text as the window shows it: the packing list's count, and
// ", encrypted" while a password that applies is set.
Text ShownCountLabel(const ArchiveState& archive);
// Writes the level back; the password is forgotten.
void SavePackOptions(ArchiveState& archive, SettingsStore& settings);

}  // namespace quillbox
