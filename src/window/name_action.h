// The archive name, the archive picker and the action button.
#pragma once

#include <span>

#include "window/window_state.h"

namespace quillbox {

// `packCount` is the number of items to pack; with `onePerItem` each of them
// becomes an archive of its own, and the name gives only the ending.
// `countText` is what the count text says of the items, shown again once a
// refused name is usable.
void UpdateAction(WindowState& window, const PlacesState& places, int packCount, bool onePerItem,
                  const Text& countText);
// Return on a name the action refuses while the picker has nothing to
// offer: the reason in the count text's place, and the beep.
void ShowNameReason(WindowState& window);
// True when the picker has archives of the place to offer for the name, as
// the place is now.
bool PickerWouldOfferArchives(const PlacesState& places);
// Shows the archives of the place that match the name; with none it only
// beeps, since an empty menu would say nothing.
void ShowArchivePicker(WindowState& window, const PlacesState& places);
// A PickerMenu item (24 and up) was chosen.
void PickArchiveName(WindowState& window, const PlacesState& places, int packCount, bool onePerItem,
                     const Text& countText, int id);
Text ArchivePattern(const Text& name);
// The action button's captions in English (UTF-8 patterns whose "%s" is the
// place's folder name), each as UpdateAction translates and fills it.
std::span<const char* const> ActionCaptions();

}  // namespace quillbox
