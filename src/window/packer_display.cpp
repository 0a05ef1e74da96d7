// The packer's row of the settings panel.
#include "window/packer_display.h"

#include "archive/packer_command.h"
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/file_names.h"
#include "window/main_window.h"
#include "text/translation.h"

namespace quillbox {
namespace {

constexpr toolkit::TextColour kNotFoundColour = toolkit::TextColour::kError;
constexpr toolkit::TextColour kFoundColour = toolkit::TextColour::kNormal;
constexpr toolkit::TextColour kNothingToPackColour = toolkit::TextColour::kDimmed;

}  // namespace

void UpdatePackerDisplay(ArchiveState& archive, const WindowState& window) {
  // The result is kept in packerShown, so that ShowPackerCount can recolour the row later without
  // another search.
  archive.packerShown = ResolvePackerCommand(archive);
  if (!archive.packerShown) {
    toolkit::SetGadgetText(CommandText, PackerNotFoundText());
    toolkit::SetTextColour(CommandText, kNotFoundColour);
    toolkit::EnableGadget(LocatePackerButton, true);
    ToggleSettingsPanel(window);
    return;
  }
  toolkit::SetGadgetText(CommandText, FilePart(archive.ZipCommand) + u" " + archive.ZipArguments);
  // Needs packerShown to be true already; it also replaces the error colour left from an earlier
  // failed search.
  ShowPackerCount(archive);
  toolkit::EnableGadget(LocatePackerButton, false);
}

Text PackerNotFoundText() { return Tr("Command line packer not found"); }

void ShowPackerCount(const ArchiveState& archive) {
  // Without a packer nothing is done, so the not-found text keeps its error colour whatever the
  // count.
  if (archive.packerShown)
    toolkit::SetTextColour(CommandText, archive.PackCount > 0 ? kFoundColour : kNothingToPackColour);
}

// Changes only the command and its saved copy; the row shows the new packer once
// UpdatePackerDisplay runs.
void LocatePacker(ArchiveState& archive, SettingsStore& settings) {
  // Whatever the requester ends with replaces the packer: a cancel leaves none.
  archive.ZipCommand =
      toolkit::OpenFileRequester(Tr("Locate 7z.exe"), u"7z.exe", Tr("7z executable") + u" | 7z.exe").path;
  toolkit::FocusGadget(NameField);
  // An empty path returns before the save, so the command stored in the settings earlier is not
  // overwritten.
  if (archive.ZipCommand.empty()) return;
  SaveZipCommand(settings, archive.ZipCommand);
}

}  // namespace quillbox
