// The places list: the folders archives go to, the first being the current place.
#pragma once

#include "frame/program.h"

namespace quillbox {

void LoadPlaces(Program& program);
void RefreshPlaces(Program& program);
void ChoosePlace(Program& program);
void BrowseForPlace(Program& program);
void KeepPlace(Program& program);
void RemovePlace(Program& program);
void ExplorePlace(Program& program);
void AddDroppedPlace(Program& program);  // the dropped path is in PathBuffer
void SavePlaces(Program& program);

}  // namespace quillbox
