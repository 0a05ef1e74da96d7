#include "window/pack_options_row.h"

#include "platform/toolkit.h"
#include "settings/settings_sections.h"

namespace quillbox {

void LoadPackOptions(ArchiveState& archive, PlacesState& places, SettingsStore& settings) {
  const PackSection pack = LoadPackSection(settings);
  archive.onePerItem = pack.OnePerItem != 0;
  places.startInItemsFolder = pack.StartInItemsFolder != 0;
  toolkit::SetCheck(OnePerItemCheck, archive.onePerItem);
  toolkit::SetCheck(ItemsFolderCheck, places.startInItemsFolder);
}

void ToggleOnePerItem(ArchiveState& archive, WindowState& window, SettingsStore& settings) {
  archive.onePerItem = !archive.onePerItem;
  toolkit::SetCheck(OnePerItemCheck, archive.onePerItem);
  SaveOnePerItem(settings, archive.onePerItem ? 1 : 0);
  window.ActionUpdatePending = 1;
}

void ToggleStartInItemsFolder(PlacesState& places, SettingsStore& settings) {
  places.startInItemsFolder = !places.startInItemsFolder;
  toolkit::SetCheck(ItemsFolderCheck, places.startInItemsFolder);
  SaveStartInItemsFolder(settings, places.startInItemsFolder ? 1 : 0);
}

}  // namespace quillbox
