#include "settings/settings_sections.h"

namespace quillbox {
namespace {

const Text kMainSection = u"Main";
const Text kCommandSection = u"Command";
const Text kViewerSection = u"Viewer";
const Text kMruSection = u"MRU";
const Text kPackSection = u"Pack";

const Text kWidthKey = u"Width";
const Text kWinXKey = u"WinX";
const Text kWinYKey = u"WinY";
const Text kKeepPosKey = u"KeepPos";
const Text kZipCommandKey = u"ZipCommand";
const Text kZipArgumentsKey = u"ZipArguments";
const Text kZipViewerKey = u"ZipViewer";
const Text kSelectedKey = u"Selected";
const Text kMruKeyPrefix = u"mru";
const Text kLevelKey = u"Level";

}  // namespace

MainSection LoadMainSection(SettingsStore& store) {
  const MainSection defaults;
  MainSection main;
  store.CurrentSection = kMainSection;
  main.Width = SettingsNumber(store, Read, kWidthKey, defaults.Width);
  main.WinX = SettingsNumber(store, Read, kWinXKey, defaults.WinX);
  main.WinY = SettingsNumber(store, Read, kWinYKey, defaults.WinY);
  main.KeepPos = SettingsNumber(store, Read, kKeepPosKey, defaults.KeepPos);
  return main;
}

void SaveMainSection(SettingsStore& store, const MainSection& main, bool writePosition) {
  store.CurrentSection = kMainSection;
  SettingsNumber(store, Write, kWidthKey, main.Width);
  if (writePosition) {
    SettingsNumber(store, Write, kWinXKey, main.WinX);
    SettingsNumber(store, Write, kWinYKey, main.WinY);
  }
  SettingsNumber(store, Write, kKeepPosKey, main.KeepPos);
}

CommandSection LoadCommandSection(SettingsStore& store) {
  CommandSection command;
  store.CurrentSection = kCommandSection;
  command.ZipCommand = SettingsAccess(store, Read, kZipCommandKey, Text());
  command.ZipArguments = SettingsAccess(store, Read, kZipArgumentsKey, Text());
  return command;
}

void SaveZipCommand(SettingsStore& store, const Text& zipCommand) {
  store.CurrentSection = kCommandSection;
  SettingsAccess(store, Write, kZipCommandKey, zipCommand);
}

ViewerSection LoadViewerSection(SettingsStore& store) {
  ViewerSection viewer;
  store.CurrentSection = kViewerSection;
  viewer.ZipViewer = SettingsAccess(store, Read, kZipViewerKey, Text());
  viewer.Selected = SettingsNumber(store, Read, kSelectedKey, 0);
  return viewer;
}

void SaveViewerSection(SettingsStore& store, const ViewerSection& viewer) {
  store.CurrentSection = kViewerSection;
  SettingsNumber(store, Write, kSelectedKey, viewer.Selected);
  SettingsAccess(store, Write, kZipViewerKey, viewer.ZipViewer);
}

PackSection LoadPackSection(SettingsStore& store) {
  PackSection pack;
  store.CurrentSection = kPackSection;
  // A key that is there reads back as itself, never as the empty default.
  const Text value = SettingsAccess(store, Read, kLevelKey, Text());
  pack.stored = !value.empty();
  // Words are no level: "fast" would otherwise read as 0, Store.
  const bool hasDigits = value.find_first_of(u"0123456789") != Text::npos;
  if (hasDigits) pack.Level = SettingsNumber(store, Read, kLevelKey, pack.Level);
  return pack;
}

void SavePackSection(SettingsStore& store, const PackSection& pack) {
  if (!pack.stored && pack.Level == PackSection().Level) return;
  store.CurrentSection = kPackSection;
  SettingsNumber(store, Write, kLevelKey, pack.Level);
}

std::vector<Text> LoadMruSection(SettingsStore& store) {
  store.CurrentSection = kMruSection;
  std::vector<Text> folders = ListedValues(store);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (folders[i].empty()) {
      folders.resize(i);
      break;
    }
  }
  return folders;
}

void SaveMruSection(SettingsStore& store, const std::vector<Text>& folders) {
  store.CurrentSection = kMruSection;
  std::vector<SettingsLine> keys;
  keys.reserve(folders.size());
  std::int64_t n = 0;
  for (const Text& folder : folders) keys.push_back({kMruKeyPrefix + DecimalText(++n), folder});
  RewriteSection(store, keys);
}

}  // namespace quillbox
