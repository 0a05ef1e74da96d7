// The places list. Every change of the list ends in RefreshPlaces, so the
// combo box, CurrentPlace and the KeepCheck always show the list as it is.
#include "window/places.h"

#include "platform/system.h"
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/file_names.h"
#include "archive/archive_names.h"
#include "text/translation.h"

#include <algorithm>
#include <vector>

namespace quillbox {
namespace {

void EndWithSeparator(Text& folder) { folder = WithTrailingSeparator(folder, sys::SystemPathRules()); }

// A dropped path is the system's own: divided by the system's rules (where "/"
// is the only separator, a backslash, a double quote or a "|" is an ordinary
// character of a name).
void SplitDroppedFile(const Text& path, Text& folder, Text& file) {
  folder = FolderOfPath(path, sys::SystemPathRules());
  file = NameOfPath(path, sys::SystemPathRules());
}

void PutFirst(PlacesState& places, const Text& folder) {
  auto& list = places.PlacesList;
  list.insert(list.begin(), PlaceEntry{0, folder});
}

// A list is never empty: a new user's first place is the desktop.
void AddDefaultPlaceWhenEmpty(PlacesState& places) {
  auto& list = places.PlacesList;
  if (!list.empty()) return;
  Text folder = sys::DefaultPlaceFolder();
  if (folder.empty()) folder = WithTrailingSeparator(u"Desktop", sys::SystemPathRules());
  list.push_back(PlaceEntry{1, folder});
}

// The path with "." and ".." steps taken, as a shell's relative paths hold
// them; what stands before the first step (the root, a drive) stays.
Text WithoutDotSteps(const Text& path) {
  const PathRules rules = sys::SystemPathRules();
  std::size_t root = 0;
  while (root < path.size() && IsSeparator(path[root], rules)) ++root;
  if (root == 0 && path.size() >= 2 && path[1] == u':') {
    root = 2;
    while (root < path.size() && IsSeparator(path[root], rules)) ++root;
  }
  std::vector<Text> steps;
  std::size_t start = root;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end], rules)) ++end;
    const Text step = path.substr(start, end - start);
    if (step == u"..") {
      if (!steps.empty() && steps.back() != u"..") {
        steps.pop_back();
      } else if (root == 0) {
        steps.push_back(step);
      }
    } else if (!step.empty() && step != u".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  Text normal = path.substr(0, root);
  for (const Text& step : steps) {
    normal += step;
    normal += rules.separator;
  }
  return normal;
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
  AddDefaultPlaceWhenEmpty(places);
  for (const PlaceEntry& entry : list) toolkit::AppendListItem(PlacesCombo, PlaceText(entry));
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
  const toolkit::RequesterResult chosen = toolkit::FolderRequester(Tr("Target"), start);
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

Text PlaceText(const PlaceEntry& entry) {
  // The folder, then a note in brackets after two blanks.
  return entry.itemsFolder ? FormatText(Tr("%s  (the items' folder)"), {entry.Folder}) : entry.Folder;
}

namespace {

// The length of the folder part of a path whose steps WithoutDotSteps would
// give back as they are (each separator the system's own, none doubled, no
// "." or ".." step): up to and with its last separator but a closing one.
// npos for any other path. One pass: a start with a hundred thousand items
// asks it of each.
std::size_t PlainFolderLength(TextView path, const PathRules& rules) {
  std::size_t stepLength = 0;
  bool onlyDots = true;
  std::size_t folder = 0;
  std::size_t lastStepEnd = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (!IsSeparator(c, rules)) {
      ++stepLength;
      onlyDots = onlyDots && c == u'.';
      continue;
    }
    if (c != rules.separator || (i > 0 && stepLength == 0)) return TextView::npos;
    if (onlyDots && stepLength > 0 && stepLength <= 2) return TextView::npos;
    folder = lastStepEnd;
    lastStepEnd = i + 1;
    stepLength = 0;
    onlyDots = true;
  }
  if (onlyDots && stepLength > 0 && stepLength <= 2) return TextView::npos;
  // "a/b" stands in "a/"; "a/b/" too; the root stands in itself.
  if (stepLength > 0) return lastStepEnd;
  return path.size() == 1 ? 1 : folder;
}

// The folder a path's item stands in: the path without its last step.
TextView FolderOfItem(TextView path, const PathRules& rules) {
  if (path.size() > 1 && IsSeparator(path.back(), rules)) path.remove_suffix(1);
  std::size_t cut = path.size();
  while (cut > 0 && !IsSeparator(path[cut - 1], rules)) --cut;
  return path.substr(0, cut);
}

// Cuts `common` to the longest run of whole steps it shares with `folder`.
void KeepSharedSteps(Text& common, TextView folder, const PathRules& rules) {
  // Mostly the folder is in the common one already.
  if (TextView(folder).starts_with(common)) return;
  std::size_t same = 0;
  std::size_t lastSeparator = 0;
  while (same < common.size() && same < folder.size() && common[same] == folder[same]) {
    if (IsSeparator(common[same], rules)) lastSeparator = same + 1;
    ++same;
  }
  common.resize(lastSeparator);
}

// Whether `item` is `folder` and then a name that is no "." or "..".
bool BeginsWithFolderAndName(TextView item, TextView folder) {
  if (item.size() <= folder.size() || !std::equal(folder.begin(), folder.end(), item.begin())) return false;
  const TextView name = item.substr(folder.size());
  return name.size() > 2 || name[0] != u'.' || (name.size() == 2 && name[1] != u'.');
}

// How many separators all the items hold together, four characters a step.
std::size_t SeparatorCount(const TextList& items, const PathRules& rules) {
  const TextView units = items.Units();
  return CountOf(units, u'/') + (rules.backslashSeparates ? CountOf(units, u'\\') : 0);
}

// Whether a relative item stands right in `folder`, the plain folder the
// relative items so far share: it begins so and its last step, all that
// follows, is a plain name.
bool StandsRightIn(TextView item, TextView folder, const PathRules& rules) {
  if (!BeginsWithFolderAndName(item, folder)) return false;
  for (const char16_t c : item.substr(folder.size())) {
    if (IsSeparator(c, rules)) return false;
  }
  return true;
}

// The length of the folder that every item stands right in, when there is
// one, as there mostly is for a large start (one folder's files): the first
// item's plain folder, which every item begins with, followed by a name;
// that no name holds a separator shows in the count of all of them. npos
// otherwise. The items are then relative, or whole paths, all alike: they
// share the first item's folder, or hold no separator at all.
std::size_t FolderOfAll(const TextList& items, const PathRules& rules) {
  if (items.empty()) return TextView::npos;
  const TextView first = items[0];
  std::size_t length = first.size();
  while (length > 0 && !IsSeparator(first[length - 1], rules)) --length;
  if (PlainFolderLength(first, rules) != length) return TextView::npos;
  const TextView folder = first.substr(0, length);
  for (TextView item : items) {
    if (!BeginsWithFolderAndName(item, folder)) return TextView::npos;
  }
  const std::size_t inFolder = CountOf(folder, u'/') + (rules.backslashSeparates ? CountOf(folder, u'\\') : 0);
  return SeparatorCount(items, rules) == inFolder * items.size() ? length : TextView::npos;
}

}  // namespace

Text ItemsFolder(const TextList& items, const Text& startDirectory) {
  const PathRules rules = sys::SystemPathRules();
  Text start = startDirectory;
  if (!start.empty()) EndWithSeparator(start);
  const std::size_t folderOfAll = FolderOfAll(items, rules);
  if (folderOfAll != TextView::npos) {
    const TextView folder = items[0].substr(0, folderOfAll);
    if (!IsAbsolutePath(items[0], rules) && !start.empty()) return start + Text(folder);
    return Text(folder);
  }
  // The folders of whole paths, and apart from them those of plain relative
  // items, compared as the items stand: the start folder is put in front
  // once at the end, not before each of them.
  Text common;
  bool anyWhole = false;
  Text relativeCommon;
  bool anyRelative = false;
  Text normal;
  auto takeWhole = [&](TextView folder) {
    if (!anyWhole) {
      common = folder;
      anyWhole = true;
    } else {
      KeepSharedSteps(common, folder, rules);
    }
    return !common.empty();
  };
  for (TextView item : items) {
    if (item.empty()) continue;
    // Such an item is relative as the ones before (it shares their first
    // step, or has no separator at all) and changes nothing.
    if (anyRelative && StandsRightIn(item, relativeCommon, rules)) continue;
    const bool relative = !IsAbsolutePath(item, rules) && !start.empty();
    const std::size_t plainFolder = PlainFolderLength(item, rules);
    if (relative && plainFolder != TextView::npos) {
      const TextView folder = item.substr(0, plainFolder);
      if (!anyRelative) {
        relativeCommon = folder;
        anyRelative = true;
      } else {
        KeepSharedSteps(relativeCommon, folder, rules);
      }
      continue;
    }
    TextView folder;
    if (!relative && plainFolder != TextView::npos) {
      folder = item.substr(0, plainFolder);
    } else {
      normal = WithoutDotSteps(relative ? start + Text(item) : Text(item));
      folder = FolderOfItem(normal, rules);
    }
    if (folder.empty() || !takeWhole(folder)) return Text();
  }
  if (anyRelative && !takeWhole(start + relativeCommon)) return Text();
  return common;
}

void OfferItemsFolder(PlacesState& places, const Text& itemsFolder) {
  if (itemsFolder.empty()) return;
  AddDefaultPlaceWhenEmpty(places);
  auto& list = places.PlacesList;
  auto same =
      std::find_if(list.begin(), list.end(), [&](const PlaceEntry& entry) { return entry.Folder == itemsFolder; });
  PlaceEntry entry{0, itemsFolder, true};
  if (same != list.end()) {
    entry = *same;
    entry.itemsFolder = true;
    list.erase(same);
  }
  const std::size_t at = places.startInItemsFolder ? 0 : std::min<std::size_t>(1, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

void KeepUsedPlace(PlacesState& places) {
  auto& list = places.PlacesList;
  if (!list.empty() && list.front().itemsFolder) list.front().Keep = 1;
}

}  // namespace quillbox
