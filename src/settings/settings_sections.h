// The sections the program keeps in its settings file, each read and written
// here and nowhere else, so that every section and key name stands once:
//   [Main]     the window's width and place (the main window), and the
//              language the user chose over the system's (never written)
//   [Command]  the packer and its argument template (the archive job)
//   [Viewer]   the viewer option and the other viewer (the settings panel)
//   [MRU]      the kept places, mru1, mru2, ... (the places list)
//   [Pack]     how archives are made: one per item, the place to start in,
//              the compression level (never the password)
// Reads give the stated defaults for what is missing; nothing here touches the
// file itself, which LoadSettings and SaveSettings read and write whole.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/settings_store.h"
#include "text/text.h"

namespace quillbox {

struct MainSection {
  std::int64_t Width = 380;
  std::int64_t WinX = 0;
  std::int64_t WinY = 0;
  std::int64_t KeepPos = 0;
};
MainSection LoadMainSection(SettingsStore& store);
// Width, then WinX and WinY only with `writePosition`, then KeepPos.
void SaveMainSection(SettingsStore& store, const MainSection& main, bool writePosition);
// `Language` of section Main: a catalog's name ("de", "pt_BR") that wins over
// the system's language; empty when the key is missing or empty. Stored
// values never depend on it: a file written in one language reads the same in
// every other.
Text LoadLanguageSetting(SettingsStore& store);

struct CommandSection {
  Text ZipCommand;
  Text ZipArguments;
};
CommandSection LoadCommandSection(SettingsStore& store);
// The one key of the section the program writes: the packer the user located.
void SaveZipCommand(SettingsStore& store, const Text& zipCommand);

struct ViewerSection {
  Text ZipViewer;
  std::int64_t Selected = 0;
};
ViewerSection LoadViewerSection(SettingsStore& store);
void SaveViewerSection(SettingsStore& store, const ViewerSection& viewer);

struct PackSection {
  std::int64_t OnePerItem = 0;          // each item its own archive
  std::int64_t StartInItemsFolder = 0;  // the items' folder is the first place
  std::int64_t Level = 5;               // 7-Zip's -mx number; a word reads as this default
};
PackSection LoadPackSection(SettingsStore& store);
// Each key is written when the user changes its option, so that a file
// nobody changed stays as it was.
void SaveOnePerItem(SettingsStore& store, std::int64_t value);
void SaveStartInItemsFolder(SettingsStore& store, std::int64_t value);
void SaveLevel(SettingsStore& store, std::int64_t value);

// The kept places in the order their lines stand; the first key without a
// value ends the list, and what follows it is not loaded.
std::vector<Text> LoadMruSection(SettingsStore& store);
// Rewrites the section from scratch as mru1, mru2, ...: it moves to the end of
// the document, and goes when `folders` is empty.
void SaveMruSection(SettingsStore& store, const std::vector<Text>& folders);

}  // namespace quillbox
