#include "archive/packer_outcome.h"

#include <algorithm>
#include <string>

#include "archive/packer_progress.h"
#include "text/file_names.h"
#include "text/translation.h"

namespace quillbox {
namespace {

// How many of the items 7-Zip could not read the sentence names.
constexpr std::size_t kNamedItems = 3;
constexpr std::size_t kShownNameLength = 40;

// 7-Zip's exit codes.
constexpr int kExitWarning = 1;
constexpr int kExitCommandLine = 7;
constexpr int kExitOutOfMemory = 8;
constexpr int kExitUserBreak = 255;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
  return lower;
}

// One kind of trouble and the words by which 7-Zip says it, in lower case:
// the system's error text as POSIX (errno=N : text) and Windows word it, and
// 7-Zip's own. The first row that matches wins, so the more telling come first.
struct TroubleWords {
  PackerOutcome outcome;
  std::initializer_list<std::string_view> words;
};
const TroubleWords kTroubleTable[] = {
    {PackerOutcome::kWrongPassword, {"wrong password", "data error in encrypted file"}},
    // Asked on its standard input, which holds nothing.
    {PackerOutcome::kNeedsPassword, {"enter password"}},
    {PackerOutcome::kNotOfItsType, {"open the file as [", "is not archive", "is not supported archive"}},
    {PackerOutcome::kDiskFull,
     {"errno=28 ", "no space left on device", "not enough space on the disk", "disk is full", "errno=27 ",
      "file too large", "errno=122 ", "disk quota exceeded"}},
    {PackerOutcome::kPlaceReadOnly, {"errno=30 ", "read-only file system", "media is write protected"}},
    {PackerOutcome::kPlaceForbidden, {"errno=13 ", "permission denied", "access is denied"}},
    {PackerOutcome::kPlaceMissing,
     {"errno=2 ", "no such file or directory", "cannot find the path", "cannot find the file", "errno=20 ",
      "not a directory"}},
};

bool Says(const std::string& lower, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// 7-Zip tells each item it could not read on its error output as a line
// "WARNING: <the system's reason>" and the item's name on the next line.
std::vector<Text> UnreadItems(const std::string& errors) {
  std::vector<Text> items;
  const std::vector<std::string_view> lines = Lines(errors);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("WARNING: ", 0) != 0 || lines[i + 1].empty()) continue;
    const Text item = TextFromUtf8(lines[i + 1]);
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    ++i;
  }
  return items;
}

// The folder for the sentences: the archive path's folder part, or the
// path itself when it has none.
Text PlaceOf(const Text& archivePath) {
  const Text folder = FolderPart(archivePath);
  return folder.empty() ? archivePath : folder;
}

Text TypeName(const Text& archivePath) {
  const Text extension = sys::LowerCase(Extension(archivePath));
  return extension == u"zip" ? Text(u"ZIP") : extension;
}

Text NamedItems(const std::vector<Text>& items) {
  Text named;
  const std::size_t shown = std::min(items.size(), kNamedItems);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) named += i + 1 == shown && items.size() == shown ? Tr(" and ") : Tr(", ");
    // The names alone: the details hold where they are.
    named += ShortenInMiddle(FilePart(items[i]), kShownNameLength);
  }
  if (items.size() > shown) {
    const auto more = static_cast<std::int64_t>(items.size() - shown);
    named += FormatText(TrPlural(" and %d more", " and %d more", more), {DecimalText(more)});
  }
  return named;
}

}  // namespace

PackerReading ReadPackerEnd(const sys::RunResult& end, std::string_view output, std::string_view errors,
                            bool archiveMade, bool placeExists) {
  PackerReading reading;
  const std::string errorText = ConsoleText(errors);
  // Killed, or crashed: on Windows that ends with an exception code such as
  // 0xC0000005, far beyond the codes 7-Zip itself ends with.
  if (!end.exited || end.exitCode < 0 || end.exitCode > kExitUserBreak) {
    reading.outcome = PackerOutcome::kStopped;
    return reading;
  }
  if (end.exitCode == 0) {
    reading.outcome = PackerOutcome::kPacked;
    return reading;
  }
  const std::string said = LowerAscii(errorText + "\n" + ConsoleText(output));
  if (end.exitCode == kExitWarning) {
    reading.items = UnreadItems(errorText);
    // A wrapper that passes 7-Zip's error output on as its standard output.
    if (reading.items.empty()) reading.items = UnreadItems(ConsoleText(output));
    if (archiveMade) {
      reading.outcome = PackerOutcome::kItemsLeftOut;
      return reading;
    }
    if (!reading.items.empty()) {
      reading.outcome = PackerOutcome::kNothingRead;
      return reading;
    }
  }
  if (end.exitCode == kExitCommandLine) {
    reading.outcome = PackerOutcome::kCommandLine;
    return reading;
  }
  if (end.exitCode == kExitOutOfMemory) {
    reading.outcome = PackerOutcome::kOutOfMemory;
    return reading;
  }
  for (const TroubleWords& row : kTroubleTable) {
    if (!Says(said, row.words)) continue;
    reading.outcome = row.outcome;
    // A place that is there but gives "not found" takes no files at all (/proc).
    if (reading.outcome == PackerOutcome::kPlaceMissing && placeExists)
      reading.outcome = PackerOutcome::kPlaceUnwritable;
    return reading;
  }
  reading.outcome = end.exitCode == kExitUserBreak ? PackerOutcome::kStopped : PackerOutcome::kOtherError;
  return reading;
}

Text PlainWords(const PackerReading& reading, const Text& archivePath) {
  const Text place = PlaceOf(archivePath);
  const Text name = FilePart(archivePath);
  switch (reading.outcome) {
    case PackerOutcome::kPacked: return Text();
    case PackerOutcome::kItemsLeftOut:
      if (reading.items.empty()) return Tr("7-Zip made the archive but warned about something; the details say what.");
      return FormatText(TrPlural("One item could not be read and is not in the archive: %1$s.",
                                 "%2$d items could not be read and are not in the archive: %1$s.",
                                 static_cast<std::int64_t>(reading.items.size())),
                        {NamedItems(reading.items), DecimalText(static_cast<std::int64_t>(reading.items.size()))});
    case PackerOutcome::kNothingRead:
      return FormatText(Tr("No item could be read, so no archive was made: %s."), {NamedItems(reading.items)});
    case PackerOutcome::kPlaceForbidden:
      return FormatText(Tr("You may not write in the folder %s: choose another place, or ask for write permission."),
                        {place});
    case PackerOutcome::kPlaceReadOnly:
      return FormatText(Tr("The folder %s is on a read-only disk: choose another place."), {place});
    case PackerOutcome::kPlaceMissing:
      return FormatText(Tr("The folder %s does not exist: choose another place."), {place});
    case PackerOutcome::kPlaceUnwritable:
      return FormatText(Tr("No file can be written in the folder %s: choose another place."), {place});
    case PackerOutcome::kDiskFull:
      return FormatText(Tr("There is no room for the archive in %s: free some space, or choose another place."),
                        {place});
    case PackerOutcome::kNotOfItsType:
      // The second value is the archive's kind: "ZIP", "7z", "tar", ...
      return FormatText(
          Tr("The file %s in the place is not a %s archive: choose another name, or move that file away."),
          {name, TypeName(archivePath)});
    case PackerOutcome::kWrongPassword:
      return FormatText(Tr("The archive %s is protected by a password, and the one given does not open it."), {name});
    case PackerOutcome::kNeedsPassword:
      return FormatText(Tr("The archive %s is protected by a password: give its password to add to it."), {name});
    case PackerOutcome::kCommandLine:
      return Tr("7-Zip did not accept its command line: check the ZIP command in the settings.");
    case PackerOutcome::kOutOfMemory: return Tr("7-Zip ran out of memory: close other programs and try again.");
    case PackerOutcome::kStopped: return Tr("7-Zip stopped before it had finished: try again.");
    case PackerOutcome::kOtherError: break;
  }
  return Tr("7-Zip could not make the archive; the details say why.");
}

Text CannotCreateWords(const Text& archivePath) {
  if (sys::FileSize(archivePath) == -2) {
    return FormatText(Tr("A folder named %s is already in the place: choose another name."), {FilePart(archivePath)});
  }
  PackerReading reading;
  reading.outcome = sys::GetFileAttributes(PlaceOf(archivePath)).readable ? PackerOutcome::kPlaceUnwritable
                                                                          : PackerOutcome::kPlaceMissing;
  return PlainWords(reading, archivePath);
}

}  // namespace quillbox
