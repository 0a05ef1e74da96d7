#include "archive/packer_command.h"

#include "platform/system.h"
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/file_names.h"
#include "window/main_window.h"

namespace quillbox {

namespace {
constexpr toolkit::Colour kNotFoundColour = toolkit::Rgb(204, 0, 0);
constexpr toolkit::Colour kFoundColour = 0;
constexpr toolkit::Colour kNothingToPackColour = 0x777777;
}  // namespace

Text DefaultArgumentTemplate() {
  // POSIX names may hold "*" and "?", which 7-Zip would otherwise take as wildcards.
  if (sys::PathSeparator() == u'/') return u"a -spd \"%zipfile%\" @%temp%/PackList.txt";
  return u"a \"%zipfile%\" @%temp%\\PackList.txt";
}

void ReadCommandSettings(Program& program) {
  CommandSection command = LoadCommandSection(program.settings);
  program.archive.ZipCommand = std::move(command.ZipCommand);
  program.archive.ZipArguments = std::move(command.ZipArguments);
}

void UpdatePackerDisplay(Program& program) {
  ArchiveState& archive = program.archive;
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

  const bool found = !archive.ZipCommand.empty() && sys::FileSize(archive.ZipCommand) > 0;
  if (!found) {
    toolkit::SetGadgetText(CommandText, u"Command line packer not found");
    toolkit::SetTextColour(CommandText, kNotFoundColour);
    toolkit::EnableGadget(LocatePackerButton, true);
    ToggleSettingsPanel(program);
    return;
  }
  toolkit::SetGadgetText(CommandText, FilePart(archive.ZipCommand) + u" " + archive.ZipArguments);
  toolkit::SetTextColour(CommandText, archive.PackCount > 0 ? kFoundColour : kNothingToPackColour);
  toolkit::EnableGadget(LocatePackerButton, false);
}

void LocatePacker(Program& program) {
  program.archive.ZipCommand = toolkit::OpenFileRequester(u"Locate 7z.exe", u"7z.exe", u"7z executable | 7z.exe");
  toolkit::FocusGadget(NameField);
  if (program.archive.ZipCommand.empty()) return;
  SaveZipCommand(program.settings, program.archive.ZipCommand);
}

}  // namespace quillbox
