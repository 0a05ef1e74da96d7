#include "settings/settings_store.h"

namespace quillbox {

bool LoadSettings(SettingsStore&) { return false; }
bool SaveSettings(SettingsStore&) { return false; }

}  // namespace quillbox
