// The settings document: the settings file held in memory as an ordered
// sequence of lines, read whole at start-up and written back whole at exit.
//
// Every line read, blank lines aside, comes back in the same order: sections,
// keys and comments the program does not know survive; blank lines, surplus
// spaces and line ends are normalised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"
#include "text/text.h"

namespace quillbox {

// An empty Key marks a section header (Value holds its name); a Key beginning
// with ";" is a comment line; any other line is a key line.
struct SettingsLine {
  Text Key;
  Text Value;
  bool operator==(const SettingsLine&) const = default;
};

using SettingsDocument = std::vector<SettingsLine>;

enum class SettingsEncoding {
  kUtf8,      // mark EF BB BF
  kUtf16Le,   // mark FF FE
  kAnsi,      // 8-bit text in the ANSI code page, no mark
  kUtf16Be,   // mark FE FF
  kUtf32Le,   // mark FF FE 00 00
  kUtf32Be,   // mark 00 00 FE FF
  kUtf8Bare,  // UTF-8 without a mark, as editors on POSIX write it
};

// What SettingsAccess does; the numbers are those the settings engine has always had.
enum class SettingsMode { kRead = 0, kWrite = 1, kDelete = 2, kRenameSection = 3, kDeleteSection = 4 };

struct SettingsStore {
  SettingsDocument document;
  SettingsEncoding encoding = SettingsEncoding::kUtf8;
  Text SettingsPath;
  Text CurrentSection;
  // False when the file exists but could not be read: it is then never replaced.
  bool mayReplaceFile = true;
  // True once LoadSettings read the file or found none: a save then applies
  // what this run changed to the file as it is on disk by then.
  bool loaded = false;
  // The file's bytes as this run last read or wrote them (empty for a
  // missing file): what this run changed is told from the document they
  // hold, and a save finds the file unchanged by comparing them, without
  // reading it into a document.
  std::string loadedBytes;
  // The version of the file those bytes came from, when it tells: a save
  // finds it unchanged then without reading it again.
  sys::FileVersion loadedVersion;
};

// Reads the file at SettingsPath into the document; false when it cannot be
// read (the document is then left as it was).
bool LoadSettings(SettingsStore& store);
// Writes the document to SettingsPath; false when it could not be written
// (the old file then stays as it was). A loaded document's changes are
// applied to the file as it is on disk by then, under a lock, so that two
// windows' saves never undo each other (MergeSettings).
bool SaveSettings(SettingsStore& store);

// Reads, writes or removes one setting of CurrentSection.
Text SettingsAccess(SettingsStore& store, SettingsMode mode, const Text& key, const Text& text);
// The same for numbers: the default goes in as decimal text, the result comes
// back parsed (decimal, $hex or %binary; 0 when there are no digits).
std::int64_t SettingsNumber(SettingsStore& store, SettingsMode mode, const Text& key, std::int64_t value);

// Section-wide access in one pass over the document, so that a section of
// many keys costs time in proportion to its size, not to its square.
//
// The values of the keys that SettingsAccess(Read, "?") lists for
// CurrentSection, in that order, each as SettingsAccess(Read, key) gives it.
std::vector<Text> ListedValues(SettingsStore& store);
// The same document as SettingsAccess(DeleteSection) on CurrentSection
// followed by SettingsAccess(Write, key, value) for each line of `keys` in
// turn.
void RewriteSection(SettingsStore& store, const std::vector<SettingsLine>& keys);

}  // namespace quillbox
