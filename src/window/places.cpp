#include "window/places.h"

namespace quillbox {

void LoadPlaces(Program&) {}
void RefreshPlaces(Program&) {}
void ChoosePlace(Program&) {}
void BrowseForPlace(Program&) {}
void KeepPlace(Program&) {}
void RemovePlace(Program&) {}
void ExplorePlace(Program&) {}
void AddDroppedPlace(Program&) {}
void SavePlaces(Program&) {}

}  // namespace quillbox
