// The archive name, the archive picker and the action button.
#pragma once

#include "window/window_state.h"

namespace quillbox {

// `packCount` is the number of items to pack; `countText` what the count
// text says of them, shown again once the name is usable.
void UpdateAction(WindowState& window, const PlacesState& places, int packCount, const Text& countText);
// Return on a name the action refuses: the reason in the count text's place.
void ShowNameReason(WindowState& window);
void ShowArchivePicker(WindowState& window, const PlacesState& places);
// A PickerMenu item (24 and up) was chosen.
void PickArchiveName(WindowState& window, const PlacesState& places, int packCount, const Text& countText, int id);
// True when the archive picker would offer at least one archive.
bool PickerWouldListArchives(const PlacesState& places);
Text ArchivePattern(const Text& name);

}  // namespace quillbox
