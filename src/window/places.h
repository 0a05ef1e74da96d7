// The places list: the folders archives go to, the first being the current place.
#pragma once

#include "settings/settings_store.h"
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

}  // namespace quillbox
