/*
 * Ties the level list, the password button and the two check boxes to the pack options in
 * ArchiveState and PlacesState. LoadPackOptions fills state and gadgets from the settings; after
 * that each handler changes the state first and then saves it, except for the password, which
 * stays in memory. Whether level and password count is worked out afresh from the packer command,
 * its arguments and the item count, so UpdatePackOptionsRow has to run again after one of these
 * changes.
 */
#include "window/pack_options_row.h"

#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "window/main_window.h"
#include "text/translation.h"

namespace quillbox {
namespace {

constexpr const char* kLevelTooltip =
    Marked("Compression level; Store for files already compressed, such as photos and videos");

// Both halves are needed: a password stays in the options while the packer cannot use it, and must
// not be announced as encryption then.
bool PasswordApplies(const ArchiveState& archive) {
  const OptionsStanding standing = StandingOfOptions(archive.ZipCommand, archive.ZipArguments, archive.PackCount);
  return standing.password == OptionStanding::kApplies && !archive.options.password.empty();
}

// The standing is asked first, so a password that is set but not in force gives the reason and not
// a promise of encryption.
Text PasswordTooltip(const ArchiveState& archive, OptionStanding standing) {
  if (standing != OptionStanding::kApplies) return StandingReason(standing);
  if (archive.options.password.empty()) return Tr("No password: the archive is not encrypted");
  return Tr("Password set: the archive will be encrypted");
}

toolkit::PasswordTexts RequesterTexts() {
  toolkit::PasswordTexts texts;
  texts.title = Tr("Password");
  texts.password = Tr("&Password:");
  texts.confirmation = Tr("&Confirm:");
  texts.show = Tr("&Show");
  texts.checkBox = Tr("Compatible with Windows' built-in &zip (weaker)");
  texts.explanation = Tr("AES-256 is strong, but Windows cannot open it; ZipCrypto opens there, but is easily broken.");
  texts.ok = Tr("OK");
  texts.cancel = Tr("Cancel");
  return texts;
}

bool HoldsLineEnd(const Text& text) { return text.find_first_of(u"\r\n") != Text::npos; }

}  // namespace

void LoadPackOptions(ArchiveState& archive, PlacesState& places, SettingsStore& settings) {
  const PackSection pack = LoadPackSection(settings);
  archive.onePerItem = pack.OnePerItem != 0;
  places.startInItemsFolder = pack.StartInItemsFolder != 0;
  toolkit::SetCheck(OnePerItemCheck, archive.onePerItem);
  toolkit::SetCheck(ItemsFolderCheck, places.startInItemsFolder);
  archive.options.level = LevelOrNormal(pack.Level);
  toolkit::ClearList(LevelList);
  // The rows stand in the order of CompressionLevels(), because ChooseLevel uses the selected row
  // as an index into it.
  for (const CompressionLevel& level : CompressionLevels()) toolkit::AppendListItem(LevelList, Tr(level.name));
  toolkit::SelectListItem(LevelList, LevelIndex(archive.options.level));
}

void ToggleOnePerItem(ArchiveState& archive, WindowState& window, SettingsStore& settings) {
  // The stored flag is what flips; the check box is then set to match it, not read.
  archive.onePerItem = !archive.onePerItem;
  toolkit::SetCheck(OnePerItemCheck, archive.onePerItem);
  SaveOnePerItem(settings, archive.onePerItem ? 1 : 0);
  // Only a flag is set here: UpdateAction needs the places and the count text, which this function
  // does not have.
  window.ActionUpdatePending = 1;
}

void ToggleStartInItemsFolder(PlacesState& places, SettingsStore& settings) {
  places.startInItemsFolder = !places.startInItemsFolder;
  toolkit::SetCheck(ItemsFolderCheck, places.startInItemsFolder);
  SaveStartInItemsFolder(settings, places.startInItemsFolder ? 1 : 0);
}

void ChooseLevel(ArchiveState& archive, SettingsStore& settings) {
  const int index = toolkit::SelectedListItem(LevelList);
  const auto levels = CompressionLevels();
  // With no valid row selected, both the level in use and the saved one stay as they were.
  if (index < 0 || static_cast<std::size_t>(index) >= levels.size()) return;
  archive.options.level = levels[static_cast<std::size_t>(index)].mx;
  SaveLevel(settings, archive.options.level);
}

void ChoosePassword(ArchiveState& archive, WindowState& window) {
  PackOptions& options = archive.options;
  toolkit::PasswordAnswer answer = toolkit::PasswordRequester(RequesterTexts(), options.password, options.zipCrypto);
  // Done before the outcome is looked at, so every way out below leaves the focus in the name
  // field.
  toolkit::FocusGadget(NameField);
  if (answer.outcome != toolkit::RequesterOutcome::kChosen) {
    WipeText(answer.password);
    return;
  }
  // 7-Zip reads the password as one line.
  if (HoldsLineEnd(answer.password)) {
    WipeText(answer.password);
    toolkit::WarningMessage(Tr("A password cannot hold a line break") + u"\r\n" + Tr("The password was not changed."),
                            u"Quillbox", Text(), Text());
    return;
  }
  // The old password is overwritten before the move, since assigning a new text does not by itself
  // clear the old characters.
  WipeText(options.password);
  options.password = std::move(answer.password);
  options.zipCrypto = answer.checked;
  UpdatePackOptionsRow(archive, window);
  window.ActionUpdatePending = 1;
}

void UpdatePackOptionsRow(const ArchiveState& archive, WindowState& window) {
  const OptionsStanding standing = StandingOfOptions(archive.ZipCommand, archive.ZipArguments, archive.PackCount);
  const bool levelApplies = standing.level == OptionStanding::kApplies;
  // The tooltips say it to the eye, the descriptions to a screen reader.
  const Text levelSays = levelApplies ? Tr(kLevelTooltip) : StandingReason(standing.level);
  toolkit::EnableGadget(LevelList, levelApplies);
  toolkit::SetTooltip(LevelList, levelSays);
  toolkit::SetAccessibleDescription(LevelList, levelSays);
  const Text passwordSays = PasswordTooltip(archive, standing.password);
  toolkit::EnableGadget(PasswordButton, standing.password == OptionStanding::kApplies);
  toolkit::SetTooltip(PasswordButton, passwordSays);
  toolkit::SetAccessibleDescription(PasswordButton, passwordSays);
  const Text count = ShownCountLabel(archive);
  const bool wide = PasswordApplies(archive);
  // The flag is set before the layout call, which reads it to choose the width. This comes ahead
  // of the return below, so the width is right even while another text stands in the label.
  if (wide != window.countLabelWide) {
    window.countLabelWide = wide;
    LayoutCountLabel(window);
  }
  // A pack's progress or the reason a name is refused stand there for now.
  if (archive.packing || window.reasonShown) return;
  if (toolkit::GadgetText(PackCountLabel) != count) toolkit::SetGadgetText(PackCountLabel, count);
}

// Uses the same test as the label's width, so the longer text and the wider label come and go
// together.
Text ShownCountLabel(const ArchiveState& archive) {
  if (!PasswordApplies(archive)) return archive.packCountLabel;
  // Follows the count text: "3 items in packing list, encrypted".
  return archive.packCountLabel + Tr(", encrypted");
}

void ForgetPassword(ArchiveState& archive) { WipeText(archive.options.password); }

}  // namespace quillbox
