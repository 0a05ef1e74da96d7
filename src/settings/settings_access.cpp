#include "settings/settings_store.h"

namespace quillbox {

Text SettingsAccess(SettingsStore&, SettingsMode, const Text&, const Text& text) { return text; }
std::int64_t SettingsNumber(SettingsStore&, SettingsMode, const Text&, std::int64_t value) { return value; }

}  // namespace quillbox
