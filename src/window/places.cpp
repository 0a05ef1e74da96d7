// The places list. Every change of the list ends in RefreshPlaces, so the
// combo box, CurrentPlace and the KeepCheck always show the list as it is.
#include "window/places.h"

#include "platform/system.h"
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/file_names.h"
#include "archive/archive_names.h"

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

void PutFirst(PlacesState& places, const Text& folder) {
  auto& list = places.PlacesList;
  list.insert(list.begin(), PlaceEntry{0, folder});
}

}  // namespace

void LoadPlaces(PlacesState& places, SettingsStore& settings) {
  auto& list = places.PlacesList;
  list.clear();
  for (Text& folder : LoadMruSection(settings)) list.push_back(PlaceEntry{1, std::move(folder)});
}

void RefreshPlaces(PlacesState& places, WindowState& window) {
  auto& list = places.PlacesList;
  toolkit::ClearList(PlacesCombo);
  if (list.empty()) {
    Text folder = sys::DefaultPlaceFolder();
    if (folder.empty()) folder = Text(u"Desktop") + sys::PathSeparator();
    list.push_back(PlaceEntry{1, folder});
  }
  for (const PlaceEntry& entry : list) toolkit::AppendListItem(PlacesCombo, entry.Folder);
  toolkit::SelectListItem(PlacesCombo, 0);
  const PlaceEntry& first = list.front();
  places.CurrentPlace = first.Folder;
  // The check box can only turn Keep on: a kept place goes only by removing it.
  toolkit::SetCheck(KeepCheck, first.Keep != 0);
  toolkit::EnableGadget(KeepCheck, first.Keep == 0);
  window.ActionUpdatePending = 1;
  toolkit::FocusGadget(NameField);
}

void ChoosePlace(PlacesState& places, WindowState& window) {
  auto& list = places.PlacesList;
  const int chosen = toolkit::SelectedListItem(PlacesCombo);
  if (chosen > 0 && static_cast<std::size_t>(chosen) < list.size()) {
    PlaceEntry entry = list[static_cast<std::size_t>(chosen)];
    list.erase(list.begin() + chosen);
    list.insert(list.begin(), entry);
  }
  RefreshPlaces(places, window);
}

void BrowseForPlace(PlacesState& places, WindowState& window) {
  const auto& list = places.PlacesList;
  const Text start = list.empty() ? Text() : list.front().Folder;
  const toolkit::RequesterResult chosen = toolkit::FolderRequester(u"Target", start);
  toolkit::FocusGadget(NameField);
  // A requester that could not be shown leaves the places as a cancel does.
  if (chosen.outcome != toolkit::RequesterOutcome::kChosen) return;
  Text path = chosen.path;
  EndWithSeparator(path);
  PutFirst(places, path);
  RefreshPlaces(places, window);
}

void KeepPlace(PlacesState& places, WindowState& window) {
  auto& list = places.PlacesList;
  if (!list.empty()) list.front().Keep = toolkit::IsChecked(KeepCheck) ? 1 : 0;
  RefreshPlaces(places, window);
}

void RemovePlace(PlacesState& places, WindowState& window) {
  auto& list = places.PlacesList;
  const int selected = toolkit::SelectedListItem(PlacesCombo);
  if (selected >= 0 && static_cast<std::size_t>(selected) < list.size()) list.erase(list.begin() + selected);
  RefreshPlaces(places, window);
}

void ExplorePlace(const PlacesState& places) { sys::ExploreFolder(places.CurrentPlace); }

void AddDroppedPlace(PlacesState& places, WindowState& window, Text path) {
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
  PutFirst(places, path);
  RefreshPlaces(places, window);
}

void SavePlaces(const PlacesState& places, SettingsStore& settings) {
  std::vector<Text> kept;
  for (const PlaceEntry& entry : places.PlacesList) {
    if (entry.Keep != 0) kept.push_back(entry.Folder);
  }
  SaveMruSection(settings, kept);
}

}  // namespace quillbox
