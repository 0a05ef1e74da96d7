// The archive name, the archive picker and the action button.
#pragma once

#include "window/window_state.h"

namespace quillbox {

// `packCount` is the number of items to pack.
void UpdateAction(WindowState& window, const PlacesState& places, int packCount);
void ShowArchivePicker(WindowState& window, const PlacesState& places);
// A PickerMenu item (24 and up) was chosen.
void PickArchiveName(WindowState& window, const PlacesState& places, int packCount, int id);
Text ArchivePattern(const Text& name);

}  // namespace quillbox
