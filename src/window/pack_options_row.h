// The settings panel's pack-options row: one archive per item and the items'
// own folder as the place to start in on its first line; the compression
// level list and the password button with its requester on its second.
// Each stored option is written to section Pack as soon as the user changes
// it; the password is never stored. This row shows the options, and says
// when one is not in force and why.
#pragma once

#include "archive/archive_state.h"
#include "settings/settings_store.h"
#include "text/text.h"
#include "window/window_state.h"

namespace quillbox {

// Reads section Pack, sets the row's check boxes and fills the level list.
void LoadPackOptions(ArchiveState& archive, PlacesState& places, SettingsStore& settings);
// The action button follows at once: with items, the name then gives only the ending.
void ToggleOnePerItem(ArchiveState& archive, WindowState& window, SettingsStore& settings);
// Takes effect at the next start with items.
void ToggleStartInItemsFolder(PlacesState& places, SettingsStore& settings);
// The level list's change of selection.
void ChooseLevel(ArchiveState& archive, SettingsStore& settings);
// The password button: the requester; OK with both fields alike sets the
// password (both empty: none), Escape changes nothing. The row and the count
// text follow.
void ChoosePassword(ArchiveState& archive, WindowState& window);
// Enables the level and password gadgets as the packer and its template let
// them apply, with the reason in the tooltip of one that does not; the
// password button and the count text say whether the archive will be
// encrypted (the text then spans the width under the name row). After the packer display, whenever the packer or the
// count changed.
void UpdatePackOptionsRow(const ArchiveState& archive, WindowState& window);
// The count text as the window shows it: the packing list's count, and
// ", encrypted" while a password that applies is set.
Text ShownCountLabel(const ArchiveState& archive);
// At exit: the password is forgotten, its memory overwritten.
void ForgetPassword(ArchiveState& archive);

}  // namespace quillbox
