#include "settings/settings_sections.h"

namespace quillbox {
namespace {

const Text kMainSection = u"Main";
const Text kCommandSection = u"Command";
const Text kViewerSection = u"Viewer";
const Text kMruSection = u"MRU";

const Text kWidthKey = u"Width";
const Text kWinXKey = u"WinX";
const Text kWinYKey = u"WinY";
const Text kKeepPosKey = u"KeepPos";
const Text kZipCommandKey = u"ZipCommand";
const Text kZipArgumentsKey = u"ZipArguments";
const Text kZipViewerKey = u"ZipViewer";
const Text kSelectedKey = u"Selected";
const Text kMruKeyPrefix = u"mru";
const Text kKeyListKey = u"?";

// The field of a ";"-separated list that starts at `from`; `from` moves past
// it and its separator, or to npos after the last field.
Text NextField(const Text& list, std::size_t& from) {
  const std::size_t end = list.find(u';', from);
  Text field = list.substr(from, end == Text::npos ? Text::npos : end - from);
  from = end == Text::npos ? Text::npos : end + 1;
  return field;
}

}  // namespace

MainSection LoadMainSection(SettingsStore& store) {
  const MainSection defaults;
  MainSection main;
  store.CurrentSection = kMainSection;
  main.Width = SettingsNumber(store, SettingsMode::kRead, kWidthKey, defaults.Width);
  main.WinX = SettingsNumber(store, SettingsMode::kRead, kWinXKey, defaults.WinX);
  main.WinY = SettingsNumber(store, SettingsMode::kRead, kWinYKey, defaults.WinY);
  main.KeepPos = SettingsNumber(store, SettingsMode::kRead, kKeepPosKey, defaults.KeepPos);
  return main;
}

void SaveMainSection(SettingsStore& store, const MainSection& main, bool writePosition) {
  store.CurrentSection = kMainSection;
  SettingsNumber(store, SettingsMode::kWrite, kWidthKey, main.Width);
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
  viewer.Selected = SettingsNumber(store, SettingsMode::kRead, kSelectedKey, 0);
  return viewer;
}

void SaveViewerSection(SettingsStore& store, const ViewerSection& viewer) {
  store.CurrentSection = kViewerSection;
  SettingsNumber(store, SettingsMode::kWrite, kSelectedKey, viewer.Selected);
  SettingsAccess(store, SettingsMode::kWrite, kZipViewerKey, viewer.ZipViewer);
}

std::vector<Text> LoadMruSection(SettingsStore& store) {
  std::vector<Text> folders;
  store.CurrentSection = kMruSection;
  const Text keys = SettingsAccess(store, SettingsMode::kRead, kKeyListKey, Text());
  std::size_t from = keys.empty() ? Text::npos : 0;
  while (from != Text::npos) {
    const Text key = NextField(keys, from);
    Text value = SettingsAccess(store, SettingsMode::kRead, key, Text());
    if (value.empty()) break;
    folders.push_back(std::move(value));
  }
  return folders;
}

void SaveMruSection(SettingsStore& store, const std::vector<Text>& folders) {
  store.CurrentSection = kMruSection;
  SettingsAccess(store, SettingsMode::kDeleteSection, Text(), Text());
  std::int64_t n = 0;
  for (const Text& folder : folders) SettingsAccess(store, SettingsMode::kWrite, kMruKeyPrefix + DecimalText(++n), folder);
}

}  // namespace quillbox
