// The places list. Every change of the list ends in RefreshPlaces, so the
// combo box, CurrentPlace and the KeepCheck always show the list as it is.
#include "window/places.h"

#include "platform/system.h"
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/file_names.h"
#include "window/archive_names.h"

namespace quillbox {
namespace {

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
  for (Text& folder : LoadMruSection(program.settings)) list.push_back(PlaceEntry{1, std::move(folder)});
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
  std::vector<Text> kept;
  for (const PlaceEntry& entry : program.places.PlacesList) {
    if (entry.Keep != 0) kept.push_back(entry.Folder);
  }
  SaveMruSection(program.settings, kept);
}

}  // namespace quillbox
