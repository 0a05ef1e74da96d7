// The archive name, the archive picker and the action button.
#pragma once

#include "window/window_state.h"

namespace quillbox {

// `packCount` is the number of items to pack; with `onePerItem` each of them
// becomes an archive of its own, and the name gives only the ending.
void UpdateAction(WindowState& window, const PlacesState& places, int packCount, bool onePerItem = false);
// Shows the archives of the place that match the name; with none it only
// beeps, since an empty menu would say nothing.
void ShowArchivePicker(WindowState& window, const PlacesState& places);
// A PickerMenu item (24 and up) was chosen.
void PickArchiveName(WindowState& window, const PlacesState& places, int packCount, bool onePerItem, int id);
Text ArchivePattern(const Text& name);

}  // namespace quillbox
