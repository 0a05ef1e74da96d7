/*
 * Replays what one run changed onto the settings as the file holds them now. The loaded and the
 * current document are flattened into lists of settings, and their differences are written to or
 * deleted from a copy of the on-disk document through SettingsAccess. The MRU section is merged
 * apart, as a list of places, because its keys only number positions. The work is done on a
 * scratch SettingsStore, so the three documents passed in stay as they are.
 */
#include "settings/settings_merge.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/system.h"
#include "settings/settings_sections.h"

namespace quillbox {
namespace {

bool IsHeader(const SettingsLine& line) { return line.Key.empty(); }
bool IsComment(const SettingsLine& line) { return !line.Key.empty() && line.Key.front() == u';'; }

struct Setting {
  Text section;
  Text key;
  Text value;
};

// Every key line as a read finds it: the first of each section and key
// name (without regard to case), with the section named as it first stands.
std::vector<Setting> SettingsOf(const SettingsDocument& document) {
  std::vector<Setting> settings;
  // Stays empty until the first header, so keys above it count as belonging to a section without a
  // name.
  Text section;
  for (const SettingsLine& line : document) {
    if (IsHeader(line)) {
      section = line.Value;
      continue;
    }
    if (IsComment(line)) continue;
    // With "Width=1" and later "width=2" in one section, only the 1 is kept.
    const bool seen = std::any_of(settings.begin(), settings.end(), [&](const Setting& s) {
      return sys::SameLowerCase(s.section, section) && sys::SameLowerCase(s.key, line.Key);
    });
    if (!seen) settings.push_back({section, line.Key, line.Value});
  }
  return settings;
}

// Tells a missing key (nullopt) from one with an empty value, a difference that both loops of
// MergeSettings rely on.
std::optional<Text> ValueIn(const std::vector<Setting>& settings, const Text& section, const Text& key) {
  for (const Setting& s : settings) {
    if (sys::SameLowerCase(s.section, section) && sys::SameLowerCase(s.key, key)) return s.value;
  }
  return std::nullopt;
}

bool IsPlacesSection(const Text& section) { return sys::SameLowerCase(section, u"MRU"); }

// Works on a copy, since LoadMruSection needs a store it can change.
std::vector<Text> PlacesOf(const SettingsDocument& document) {
  SettingsStore store;
  store.document = document;
  return LoadMruSection(store);
}

bool Holds(const std::vector<Text>& places, const Text& place) {
  return std::find(places.begin(), places.end(), place) != places.end();
}

}  // namespace

SettingsDocument MergeSettings(const SettingsDocument& loaded, const SettingsDocument& current,
                               const SettingsDocument& onDisk) {
  SettingsStore merged;
  merged.document = onDisk;
  const std::vector<Setting> before = SettingsOf(loaded);
  const std::vector<Setting> after = SettingsOf(current);
  for (const Setting& now : after) {
    if (IsPlacesSection(now.section)) continue;
    // A missing key never equals a value, so a key this run added is written even when empty. With
    // Width loaded as 380 and 500 on disk, a run that set 400 writes 400, and one that left 380
    // keeps the 500.
    if (ValueIn(before, now.section, now.key) == now.value) continue;
    merged.CurrentSection = now.section;
    SettingsAccess(merged, SettingsMode::kWrite, now.key, now.value);
  }
  for (const Setting& was : before) {
    if (IsPlacesSection(was.section) || ValueIn(after, was.section, was.key)) continue;
    merged.CurrentSection = was.section;
    SettingsAccess(merged, SettingsMode::kDelete, was.key, Text());
  }

  const std::vector<Text> placesBefore = PlacesOf(loaded), placesAfter = PlacesOf(current),
                          placesOnDisk = PlacesOf(onDisk);
  // Places this run left as they were stand as the file has them now.
  if (placesBefore == placesAfter) return merged.document;
  std::vector<Text> places;
  // A place another window removed since goes, unless this run added it anew.
  for (const Text& place : placesAfter) {
    // With A, B loaded, C, A, B now and A, D on disk, this keeps C and A and drops B; the next
    // loop adds D, giving C, A, D.
    if (!Holds(placesBefore, place) || Holds(placesOnDisk, place)) places.push_back(place);
  }
  for (const Text& place : placesOnDisk) {
    if (!Holds(places, place) && !(Holds(placesBefore, place) && !Holds(placesAfter, place))) places.push_back(place);
  }
  SaveMruSection(merged, places);
  return merged.document;
}

}  // namespace quillbox
