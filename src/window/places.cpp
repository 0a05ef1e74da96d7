// The places list. Every change of the list ends in RefreshPlaces, so the
// combo box, CurrentPlace and the KeepCheck always show the list as it is.
#include "window/places.h"

#include "platform/system.h"
#include "platform/toolkit.h"
#include "text/file_names.h"
#include "window/archive_names.h"

namespace quillbox {
namespace {

const Text kMruSection = u"MRU";

// The field of a ";"-separated list that starts at `from`; `from` moves past
// it and its separator, or to npos after the last field.
Text NextField(const Text& list, std::size_t& from) {
  const std::size_t end = list.find(u';', from);
  Text field = list.substr(from, end == Text::npos ? Text::npos : end - from);
  from = end == Text::npos ? Text::npos : end + 1;
  return field;
}

void EndWithSeparator(Text& folder) {
  const char16_t separator = sys::PathSeparator();
  if (folder.empty() || folder.back() != separator) folder += separator;
}

// A dropped path is the system's own. Where "/" is the only separator, a
// backslash, a double quote or a "|" is an ordinary character of a name, so
// only the last "/" divides folder and file; the general rules would make
// another folder of it.
void SplitDroppedFile(const Text& path, Text& folder, Text& file) {
  if (sys::PathSeparator() != u'/') {
    folder = FolderPart(path);
    file = FilePart(path);
    return;
  }
  const std::size_t slash = path.rfind(u'/');
  folder = slash == Text::npos ? Text() : path.substr(0, slash + 1);
  file = slash == Text::npos ? path : path.substr(slash + 1);
}

void PutFirst(Program& program, const Text& folder) {
  auto& list = program.places.PlacesList;
  list.insert(list.begin(), PlaceEntry{0, folder});
}

}  // namespace

void LoadPlaces(Program& program) {
  auto& list = program.places.PlacesList;
  list.clear();
  SettingsStore& settings = program.settings;
  settings.CurrentSection = kMruSection;
  const Text keys = SettingsAccess(settings, Read, u"?", Text());
  // The entries come in the order their lines stand; the first key without a
  // value ends the list, and what follows it is not loaded.
  std::size_t from = keys.empty() ? Text::npos : 0;
  while (from != Text::npos) {
    const Text key = NextField(keys, from);
    const Text value = SettingsAccess(settings, Read, key, Text());
    if (value.empty()) break;
    list.push_back(PlaceEntry{1, value});
  }
}

void RefreshPlaces(Program& program) {
  auto& list = program.places.PlacesList;
  toolkit::ClearList(PlacesCombo);
  if (list.empty()) {
    Text folder = sys::DefaultPlaceFolder();
    if (folder.empty()) folder = Text(u"Desktop") + sys::PathSeparator();
    list.push_back(PlaceEntry{1, folder});
  }
  for (const PlaceEntry& entry : list) toolkit::AppendListItem(PlacesCombo, entry.Folder);
  toolkit::SelectListItem(PlacesCombo, 0);
  const PlaceEntry& first = list.front();
  program.places.CurrentPlace = first.Folder;
  // The check box can only turn Keep on: a kept place goes only by removing it.
  toolkit::SetCheck(KeepCheck, first.Keep != 0);
  toolkit::EnableGadget(KeepCheck, first.Keep == 0);
  program.frame.ActionUpdatePending = 1;
  toolkit::FocusGadget(NameField);
}

void ChoosePlace(Program& program) {
  auto& list = program.places.PlacesList;
  const int chosen = toolkit::SelectedListItem(PlacesCombo);
  if (chosen > 0 && static_cast<std::size_t>(chosen) < list.size()) {
    PlaceEntry entry = list[static_cast<std::size_t>(chosen)];
    list.erase(list.begin() + chosen);
    list.insert(list.begin(), entry);
  }
  RefreshPlaces(program);
}

void BrowseForPlace(Program& program) {
  const auto& list = program.places.PlacesList;
  const Text start = list.empty() ? Text() : list.front().Folder;
  Text& path = program.frame.PathBuffer;
  path = toolkit::FolderRequester(u"Target", start);
  toolkit::FocusGadget(NameField);
  if (path.empty()) return;
  EndWithSeparator(path);
  PutFirst(program, path);
  RefreshPlaces(program);
}

void KeepPlace(Program& program) {
  auto& list = program.places.PlacesList;
  if (!list.empty()) list.front().Keep = toolkit::IsChecked(KeepCheck) ? 1 : 0;
  RefreshPlaces(program);
}

void RemovePlace(Program& program) {
  auto& list = program.places.PlacesList;
  const int selected = toolkit::SelectedListItem(PlacesCombo);
  if (selected >= 0 && static_cast<std::size_t>(selected) < list.size()) list.erase(list.begin() + selected);
  RefreshPlaces(program);
}

void ExplorePlace(Program& program) { sys::ExploreFolder(program.places.CurrentPlace); }

void AddDroppedPlace(Program& program) {
  Text& path = program.frame.PathBuffer;
  const sys::FileAttributes attributes = sys::GetFileAttributes(path);
  // Whatever cannot be looked at (also an empty path) counts as a file.
  if (!(attributes.readable && attributes.folder)) {
    if (!HasArchiveExtension(path)) {
      toolkit::Beep(toolkit::BeepKind::kWarning);
      return;
    }
    Text folder;
    Text file;
    SplitDroppedFile(path, folder, file);
    toolkit::SetGadgetText(NameField, file);
    path = folder;
  }
  EndWithSeparator(path);
  PutFirst(program, path);
  RefreshPlaces(program);
}

void SavePlaces(Program& program) {
  SettingsStore& settings = program.settings;
  settings.CurrentSection = kMruSection;
  SettingsAccess(settings, DeleteSection, Text(), Text());
  std::int64_t n = 0;
  for (const PlaceEntry& entry : program.places.PlacesList) {
    if (entry.Keep == 0) continue;
    ++n;
    SettingsAccess(settings, Write, u"mru" + DecimalText(n), entry.Folder);
  }
}

}  // namespace quillbox
