#include "window/pack_options_row.h"

#include "platform/toolkit.h"
#include "settings/settings_sections.h"

namespace quillbox {
namespace {

constexpr char16_t kLevelTooltip[] = u"Compression level; Store for files already compressed, such as photos and videos";

bool PasswordApplies(const ArchiveState& archive) {
  const OptionsStanding standing = StandingOfOptions(archive.ZipCommand, archive.ZipArguments, archive.PackCount);
  return standing.password == OptionStanding::kApplies && !archive.options.password.empty();
}

Text PasswordTooltip(const ArchiveState& archive, OptionStanding standing) {
  if (standing != OptionStanding::kApplies) return StandingReason(standing);
  if (archive.options.password.empty()) return u"No password: the archive is not encrypted";
  return u"Password set: the archive will be encrypted";
}

}  // namespace

void LoadPackOptions(ArchiveState& archive, SettingsStore& settings) {
  const PackSection stored = LoadPackSection(settings);
  archive.levelStored = stored.stored;
  archive.options.level = LevelOrNormal(stored.Level);
  toolkit::ClearList(LevelList);
  for (const CompressionLevel& level : CompressionLevels()) toolkit::AppendListItem(LevelList, level.name);
  toolkit::SelectListItem(LevelList, LevelIndex(archive.options.level));
}

void ChooseLevel(ArchiveState& archive) {
  const int index = toolkit::SelectedListItem(LevelList);
  const auto levels = CompressionLevels();
  if (index < 0 || static_cast<std::size_t>(index) >= levels.size()) return;
  archive.options.level = levels[static_cast<std::size_t>(index)].mx;
}

void UpdatePackOptionsRow(const ArchiveState& archive, const WindowState& window) {
  const OptionsStanding standing = StandingOfOptions(archive.ZipCommand, archive.ZipArguments, archive.PackCount);
  const bool levelApplies = standing.level == OptionStanding::kApplies;
  toolkit::EnableGadget(LevelList, levelApplies);
  toolkit::SetTooltip(LevelList, levelApplies ? Text(kLevelTooltip) : StandingReason(standing.level));
  toolkit::EnableGadget(PasswordButton, standing.password == OptionStanding::kApplies);
  toolkit::SetTooltip(PasswordButton, PasswordTooltip(archive, standing.password));
  const Text count = ShownCountLabel(archive);
  // A pack's progress or the reason a name is refused stand there for now.
  if (archive.packing || window.reasonShown) return;
  if (toolkit::GadgetText(PackCountLabel) != count) toolkit::SetGadgetText(PackCountLabel, count);
}

Text ShownCountLabel(const ArchiveState& archive) {
  if (!PasswordApplies(archive)) return archive.packCountLabel;
  return archive.packCountLabel + u", encrypted";
}

void SavePackOptions(ArchiveState& archive, SettingsStore& settings) {
  WipeText(archive.options.password);
  PackSection stored;
  stored.Level = archive.options.level;
  stored.stored = archive.levelStored;
  SavePackSection(settings, stored);
}

}  // namespace quillbox
