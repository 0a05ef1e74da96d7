#include "archive/packer_command.h"

#include "platform/system.h"
#include "settings/settings_sections.h"
#include "text/file_names.h"

namespace quillbox {

// The default templates as the settings panel has always shown them and users
// have copied them into their own: kept so.
Text DefaultArgumentTemplate() {
  // Names that may hold "*" and "?", which 7-Zip would otherwise take as wildcards.
  if (sys::SystemPathRules().namesHoldWildcards) return u"a -spd \"%zipfile%\" @%temp%/PackList.txt";
  return u"a \"%zipfile%\" @%temp%\\PackList.txt";
}

void ReadCommandSettings(ArchiveState& archive, SettingsStore& settings) {
  CommandSection command = LoadCommandSection(settings);
  archive.ZipCommand = std::move(command.ZipCommand);
  archive.ZipArguments = std::move(command.ZipArguments);
}

bool ResolvePackerCommand(ArchiveState& archive) {
  if (archive.ZipCommand.empty()) {
    // Only a packer that was never set is looked for on the system.
    const Text installed = sys::InstalledPackerPath();
    if (!installed.empty()) {
      archive.ZipCommand = installed;
      archive.ZipArguments = DefaultArgumentTemplate();
    }
  } else if (FilePart(archive.ZipCommand).substr(0, 1) == u"7") {
    if (archive.ZipArguments.empty()) archive.ZipArguments = DefaultArgumentTemplate();
  } else {
    archive.ZipCommand.clear();
  }
  return !archive.ZipCommand.empty() && sys::FileSize(archive.ZipCommand) > 0;
}

}  // namespace quillbox
