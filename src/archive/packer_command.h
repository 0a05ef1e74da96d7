// Which packer runs, and with which argument template.
#pragma once

#include "archive/archive_state.h"
#include "settings/settings_store.h"
#include "text/text.h"

namespace quillbox {

Text DefaultArgumentTemplate();
// The start-up reads of section Command.
void ReadCommandSettings(ArchiveState& archive, SettingsStore& settings);
// Settles ZipCommand and ZipArguments: a packer never set is looked for on the
// system; a stored one whose name does not begin with "7" is dropped; a
// missing template becomes the default. True when the packer's file is there.
bool ResolvePackerCommand(ArchiveState& archive);

}  // namespace quillbox
