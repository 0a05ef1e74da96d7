// Two windows (on two displays, or a later start after the first) may each
// change the settings in one run: a save applies what this run changed to
// the file as it is on disk at that moment, so that neither undoes the other.
#pragma once

#include "settings/settings_store.h"

namespace quillbox {

// The document to write: `onDisk` with what changed from `loaded` (the file
// as this run read it) to `current` (as this run leaves it) applied. A key
// this run changed, added or removed takes this run's value, every other key
// keeps the one on disk; places this run added or kept come first in this
// run's order, followed by the places only the file has now, less those this
// run removed.
SettingsDocument MergeSettings(const SettingsDocument& loaded, const SettingsDocument& current,
                               const SettingsDocument& onDisk);

}  // namespace quillbox
