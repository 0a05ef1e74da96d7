/*
 * Carries the known sections between the store's document and plain structs, lists or single
 * values. Every load and save first sets store.CurrentSection, because the calls that follow act
 * on the section named there, and none puts the former name back, so a caller must set its own
 * before using SettingsAccess afterwards. Saves change the document in memory only; SaveSettings
 * takes it to the disk.
 */
#include "settings/settings_sections.h"

namespace quillbox {
namespace {

// The section and key names as existing settings files hold them: kept so.
const Text kMainSection = u"Main";
const Text kCommandSection = u"Command";
const Text kViewerSection = u"Viewer";
const Text kMruSection = u"MRU";
const Text kPackSection = u"Pack";

const Text kWidthKey = u"Width";
const Text kWinXKey = u"WinX";
const Text kWinYKey = u"WinY";
const Text kKeepPosKey = u"KeepPos";
const Text kLanguageKey = u"Language";
const Text kZipCommandKey = u"ZipCommand";
const Text kZipArgumentsKey = u"ZipArguments";
const Text kZipViewerKey = u"ZipViewer";
const Text kSelectedKey = u"Selected";
// SaveMruSection appends a number from 1 upwards; loading does not look at the key names.
const Text kMruKeyPrefix = u"mru";
const Text kOnePerItemKey = u"OnePerItem";
const Text kStartInItemsFolderKey = u"StartInItemsFolder";
const Text kLevelKey = u"Level";

}  // namespace

MainSection LoadMainSection(SettingsStore& store) {
  // An untouched instance supplies the fallbacks, so the default numbers stand once, in the
  // struct's initialisers.
  const MainSection defaults;
  MainSection main;
  store.CurrentSection = kMainSection;
  // The default covers a missing key; a value without digits reads as 0 and not as 380.
  main.Width = SettingsNumber(store, SettingsMode::kRead, kWidthKey, defaults.Width);
  main.WinX = SettingsNumber(store, SettingsMode::kRead, kWinXKey, defaults.WinX);
  main.WinY = SettingsNumber(store, SettingsMode::kRead, kWinYKey, defaults.WinY);
  main.KeepPos = SettingsNumber(store, SettingsMode::kRead, kKeepPosKey, defaults.KeepPos);
  return main;
}

Text LoadLanguageSetting(SettingsStore& store) {
  store.CurrentSection = kMainSection;
  return SettingsAccess(store, SettingsMode::kRead, kLanguageKey, Text());
}

void SaveMainSection(SettingsStore& store, const MainSection& main, bool writePosition) {
  store.CurrentSection = kMainSection;
  SettingsNumber(store, SettingsMode::kWrite, kWidthKey, main.Width);
  // Without this the WinX and WinY lines already in the document stay as they were, whatever
  // `main` holds.
  if (writePosition) {
    SettingsNumber(store, SettingsMode::kWrite, kWinXKey, main.WinX);
    SettingsNumber(store, SettingsMode::kWrite, kWinYKey, main.WinY);
  }
  SettingsNumber(store, SettingsMode::kWrite, kKeepPosKey, main.KeepPos);
}

CommandSection LoadCommandSection(SettingsStore& store) {
  CommandSection command;
  store.CurrentSection = kCommandSection;
  command.ZipCommand = SettingsAccess(store, SettingsMode::kRead, kZipCommandKey, Text());
  command.ZipArguments = SettingsAccess(store, SettingsMode::kRead, kZipArgumentsKey, Text());
  return command;
}

void SaveZipCommand(SettingsStore& store, const Text& zipCommand) {
  store.CurrentSection = kCommandSection;
  SettingsAccess(store, SettingsMode::kWrite, kZipCommandKey, zipCommand);
}

ViewerSection LoadViewerSection(SettingsStore& store) {
  ViewerSection viewer;
  store.CurrentSection = kViewerSection;
  viewer.ZipViewer = SettingsAccess(store, SettingsMode::kRead, kZipViewerKey, Text());
  // The 0 repeats the initialiser of ViewerSection::Selected, so the two must change together.
  viewer.Selected = SettingsNumber(store, SettingsMode::kRead, kSelectedKey, 0);
  return viewer;
}

void SaveViewerSection(SettingsStore& store, const ViewerSection& viewer) {
  store.CurrentSection = kViewerSection;
  SettingsNumber(store, SettingsMode::kWrite, kSelectedKey, viewer.Selected);
  SettingsAccess(store, SettingsMode::kWrite, kZipViewerKey, viewer.ZipViewer);
}

PackSection LoadPackSection(SettingsStore& store) {
  const PackSection defaults;
  PackSection pack;
  store.CurrentSection = kPackSection;
  pack.OnePerItem = SettingsNumber(store, SettingsMode::kRead, kOnePerItemKey, defaults.OnePerItem);
  pack.StartInItemsFolder =
      SettingsNumber(store, SettingsMode::kRead, kStartInItemsFolderKey, defaults.StartInItemsFolder);
  // Words are no level: "fast" would otherwise read as 0, Store.
  const Text level = SettingsAccess(store, SettingsMode::kRead, kLevelKey, Text());
  // A missing or empty Level has no digit either, so pack.Level keeps the 5 it was constructed
  // with, while "7" goes on to be parsed.
  if (level.find_first_of(u"0123456789") != Text::npos) {
    pack.Level = SettingsNumber(store, SettingsMode::kRead, kLevelKey, defaults.Level);
  }
  return pack;
}

// Writes its one key and not the whole PackSection: defaults written for keys the file lacks would
// look to MergeSettings like changes of this run and override another window's values.
void SaveOnePerItem(SettingsStore& store, std::int64_t value) {
  store.CurrentSection = kPackSection;
  SettingsNumber(store, SettingsMode::kWrite, kOnePerItemKey, value);
}

void SaveStartInItemsFolder(SettingsStore& store, std::int64_t value) {
  store.CurrentSection = kPackSection;
  SettingsNumber(store, SettingsMode::kWrite, kStartInItemsFolderKey, value);
}

void SaveLevel(SettingsStore& store, std::int64_t value) {
  store.CurrentSection = kPackSection;
  SettingsNumber(store, SettingsMode::kWrite, kLevelKey, value);
}

std::vector<Text> LoadMruSection(SettingsStore& store) {
  store.CurrentSection = kMruSection;
  // Line order decides, not the numbers: mru2=B above mru1=A loads as B, A.
  std::vector<Text> folders = ListedValues(store);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (folders[i].empty()) {
      // With mru1=A, an empty mru2 and mru3=C, the list is cut to A alone.
      folders.resize(i);
      break;
    }
  }
  return folders;
}

// Expects folders that are not empty: one that is would be written as a key without a value, where
// the next LoadMruSection ends the list.
void SaveMruSection(SettingsStore& store, const std::vector<Text>& folders) {
  store.CurrentSection = kMruSection;
  std::vector<SettingsLine> keys;
  keys.reserve(folders.size());
  std::int64_t n = 0;
  // The increment comes before the use, so X and Y become mru1=X and mru2=Y, closing any gap in
  // the old numbering.
  for (const Text& folder : folders) keys.push_back({kMruKeyPrefix + DecimalText(++n), folder});
  // Handing over all keys at once spares a pass over the document for each place.
  RewriteSection(store, keys);
}

}  // namespace quillbox
