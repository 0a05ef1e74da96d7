// The places list: the folders archives go to, the first being the current place.
#pragma once

#include "settings/settings_store.h"
#include "text/text_list.h"
#include "window/window_state.h"

namespace quillbox {

// Each handler that changes the list ends in RefreshPlaces, which sets the
// window's ActionUpdatePending.
void LoadPlaces(PlacesState& places, SettingsStore& settings);
void RefreshPlaces(PlacesState& places, WindowState& window);
void ChoosePlace(PlacesState& places, WindowState& window);
void BrowseForPlace(PlacesState& places, WindowState& window);
void KeepPlace(PlacesState& places, WindowState& window);
void RemovePlace(PlacesState& places, WindowState& window);
void ExplorePlace(const PlacesState& places);
// The first of the dropped items, kept whole.
void AddDroppedPlace(PlacesState& places, WindowState& window, Text path);
void SavePlaces(const PlacesState& places, SettingsStore& settings);

// The folder holding all the items (their common parent; for one item its
// folder), ending with the separator; relative items are taken from
// `startDirectory`. Empty without items or without a common folder.
Text ItemsFolder(const TextList& items, const Text& startDirectory);
// Offers the items' folder in the list, right below the first place, or as
// the first with the option "Start in the items' folder". A folder already
// in the list is marked there instead of given twice.
void OfferItemsFolder(PlacesState& places, const Text& itemsFolder);
// After an action: the place it used is kept from now on, when it was the
// items' folder offered only for this start.
void KeepUsedPlace(PlacesState& places);
// The text the place list shows for an entry.
Text PlaceText(const PlaceEntry& entry);

}  // namespace quillbox
