#include "archive/packing_list.h"

#include <algorithm>
#include <string>
#include <functional>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "archive/literal_items.h"
#include "platform/system.h"
#include "text/translation.h"

namespace quillbox {
namespace {

// The lines of `items` after the `used` bytes of `lines.bytes`, item by
// item; the items a line cannot carry go to the unlisted ones.
template <typename Items>
void WriteEachListLine(PackingListLines& lines, const Items& items, std::size_t& used) {
  std::string& bytes = lines.bytes;
  for (TextView item : items) {
    const std::size_t room = 3 * item.size() + 2;
    if (bytes.size() - used < room) bytes.resize(std::max(2 * bytes.size(), used + room));
    char* const line = bytes.data() + used;
    const char* const end = WriteListLine(line, item, lines.wildcardItems);
    if (end == nullptr) {
      lines.unlistedItems.emplace_back(item);
      continue;
    }
    used += static_cast<std::size_t>(end - line);
  }
}

template <typename Items>
PackingListLines LinesOf(const Items& items) {
  PackingListLines lines;
  // One buffer for the whole list, sized for names of ASCII, as most are, and
  // for the longest name in any form; other names grow it a step or two.
  std::size_t longest = 0;
  std::size_t total = 0;
  for (TextView item : items) {
    longest = std::max(longest, item.size());
    total += item.size();
  }
  const std::size_t size = 3 + total + 2 * items.size();
  std::string& bytes = lines.bytes;
  bytes.assign(size + 2 * longest, '\0');
  bytes.replace(0, 3, "\xEF\xBB\xBF");
  std::size_t used = 3;
  // The start's list, of a hundred thousand plain names maybe, in one go.
  const char* plainEnd = nullptr;
  if constexpr (std::is_same_v<Items, TextList>) {
    plainEnd = WritePlainListLines(bytes.data() + used, items, lines.wildcardItems);
  }
  if (plainEnd != nullptr) {
    used = static_cast<std::size_t>(plainEnd - bytes.data());
  } else {
    WriteEachListLine(lines, items, used);
  }
  bytes.resize(used);
  return lines;
}

// The list file of `lines`: created anew at start-up; replaced in one
// rename once a window runs, so that nothing ever reads half a list and a
// link planted at its name is replaced, never written through.
void WriteListFileOf(ArchiveState& archive, PackingListLines lines, bool replaceAtomically) {
  archive.packingListWritten = false;
  archive.unlistedItems.clear();
  archive.wildcardItems = false;
  // Without a private folder for %temp% to name (no safe one on POSIX, no
  // variable temp on Windows) the path would fall back to the root folder of
  // the drive: nothing is written, and no such path is ever named.
  const Text temp = sys::ExpandEnvironment(u"%temp%");
  if (temp.empty() || temp == u"%temp%") {
    archive.packingListPath.clear();
    return;
  }
  archive.packingListPath = ExpandPath(WithTrailingSeparator(u"%temp%", sys::SystemPathRules()) + u"PackList.txt");
  archive.wildcardItems = lines.wildcardItems;
  archive.unlistedItems = std::move(lines.unlistedItems);
  archive.packingListWritten = replaceAtomically ? sys::ReplacePrivateFile(archive.packingListPath, lines.bytes)
                                                 : sys::WriteNewFile(archive.packingListPath, lines.bytes);
}

void WriteListFile(ArchiveState& archive, bool replaceAtomically) {
  WriteListFileOf(archive, LinesOf(archive.parameters), replaceAtomically);
}

void SetPackCount(ArchiveState& archive) {
  archive.PackCount = static_cast<int>(archive.parameters.size());
  archive.packCountLabel = archive.PackCount == 0 ? Text() : PackCountText(archive.PackCount);
}

}  // namespace

// One form in English, "1 items" included, as users have always read it.
Text PackCountText(int count) {
  return FormatText(TrPlural("%d items in packing list", "%d items in packing list", count), {DecimalText(count)});
}

PackingListLines PackingListLinesOf(const TextList& items) { return LinesOf(items); }

void WritePackingList(ArchiveState& archive, StartInfo& start) {
  // Moved, not copied: a start may carry a hundred thousand paths.
  archive.parameters = TakeStartParameters(start);
  SetPackCount(archive);
  archive.packingListWritten = false;
  if (archive.PackCount == 0) return;
  WriteListFile(archive, false);
}

void WritePackingList(ArchiveState& archive, StartInfo& start, PackingListLines lines) {
  archive.parameters = TakeStartParameters(start);
  SetPackCount(archive);
  archive.packingListWritten = false;
  if (archive.PackCount == 0) return;
  WriteListFileOf(archive, std::move(lines), false);
}

void AppendToPackingList(ArchiveState& archive, const std::vector<Text>& paths) {
  // A path given twice, or by a start that asked again, is packed once; a
  // set keeps this quick for starts with thousands of paths.
  std::unordered_set<TextView> listed(archive.parameters.begin(), archive.parameters.end());
  std::vector<TextView> added;
  for (const Text& path : paths) {
    if (listed.insert(path).second) added.push_back(path);
  }
  if (added.empty()) return;
  // The views into the list go stale as it grows; the set is done with.
  listed.clear();
  for (TextView path : added) archive.parameters.push_back(path);
  SetPackCount(archive);
  // The same file given again by another path is listed once; the list is
  // written once either way.
  const std::size_t count = archive.parameters.size();
  LeaveOutTwiceNamedItems(archive, false);
  if (archive.parameters.size() == count) WriteListFile(archive, true);
}

void WritePackingListOf(ArchiveState& archive, const std::vector<Text>& items) {
  WriteListFileOf(archive, LinesOf(items), true);
}

void RestorePackingList(ArchiveState& archive) {
  if (archive.PackCount > 0) WriteListFile(archive, true);
}

Text NoPrivateFolderMessage(const sys::PrivateFolderCheck& check) {
  Text reason;
  switch (check.problem) {
    case sys::FolderProblem::kNone: return Text();
    // The reasons follow the folder's name ("/run/user/1000: is a link").
    case sys::FolderProblem::kNotNamed: reason = Tr("the variable TEMP names no folder"); break;
    case sys::FolderProblem::kCannotCreate: reason = FormatText(Tr("cannot be made: %s"), {check.systemReason}); break;
    case sys::FolderProblem::kNotAFolder: reason = Tr("is not a folder"); break;
    case sys::FolderProblem::kLink: reason = Tr("is a link"); break;
    case sys::FolderProblem::kOtherOwner: reason = Tr("belongs to another user"); break;
    case sys::FolderProblem::kOpenToOthers: reason = Tr("is open to other users"); break;
  }
  const Text where = check.folder.empty() ? reason : check.folder + u": " + reason;
  return Tr("No private folder for temporary files") + u"\r\n" + where;
}

namespace {

bool IsStepSeparator(char16_t c) { return IsSeparator(c, sys::SystemPathRules()); }

bool IsAbsolute(TextView item) {
  if (item.empty()) return false;
  if (IsStepSeparator(item.front())) return true;
  // A drive ("C:") where the system has drives.
  return sys::SystemPathRules().drives && item.size() >= 2 && item[1] == u':';
}

Text Resolved(TextView item, const Text& startFolder) {
  if (IsAbsolute(item) || startFolder.empty()) return Text(item);
  Text path = startFolder;
  if (!IsStepSeparator(path.back())) path += sys::PathSeparator();
  return path + Text(item);
}

constexpr std::size_t kNamedPairs = 5;

// The last step of `item` that names something: neither empty nor ".".
TextView LastStep(TextView item, const PathRules& rules) {
  std::size_t end = item.size();
  while (end > 0) {
    std::size_t start = end;
    while (start > 0 && !IsSeparator(item[start - 1], rules)) --start;
    const TextView step = item.substr(start, end - start);
    if (!step.empty() && step != u".") return step;
    end = start == 0 ? 0 : start - 1;
  }
  return TextView();
}

// Appends the name 7-Zip stores `item` under to `stored`, with no list of
// steps and no text of its own: every item of a large start passes here, at
// the start and again at Return. An absolute item is read from its end only.
void AppendStoredName(TextView item, const PathRules& rules, Text& stored) {
  if (IsAbsolute(item)) {
    stored += LastStep(item, rules);
    return;
  }
  const std::size_t from = stored.size();
  bool any = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= item.size(); ++i) {
    if (i < item.size() && !IsSeparator(item[i], rules)) continue;
    const TextView step = item.substr(start, i - start);
    start = i + 1;
    if (step.empty() || step == u".") continue;
    if (step == u"..") {
      // One that climbs keeps only its last step too.
      stored.resize(from);
      stored += LastStep(item, rules);
      return;
    }
    if (any) stored += u'/';
    stored += step;
    any = true;
  }
}

// The first item of each stored name, in a table of item numbers addressed
// by the names' hashes: no allocation per item.
class FirstOfName {
 public:
  explicit FirstOfName(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, kEmpty);
  }
  // The first item whose key is `key`: `item` itself when it is the first.
  std::size_t Take(TextView key, std::size_t item, const std::vector<TextView>& keys) {
    std::size_t at = std::hash<TextView>()(key) & (slots_.size() - 1);
    while (slots_[at] != kEmpty) {
      if (keys[slots_[at]] == key) return slots_[at];
      at = (at + 1) & (slots_.size() - 1);
    }
    slots_[at] = item;
    return item;
  }

 private:
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  std::vector<std::size_t> slots_;
};

}  // namespace

Text StoredName(TextView item) {
  Text stored;
  AppendStoredName(item, sys::SystemPathRules(), stored);
  return stored;
}

Text LeaveOutTwiceNamedItems(ArchiveState& archive, bool leaveOutClashes) {
  const TextList& items = archive.parameters;
  const PathRules rules = sys::SystemPathRules();
  // Every stored name in one text, and their keys in another: the system's
  // form of a name keeps its length (POSIX: as it is; Windows: lower case),
  // so the whole text's key holds each name's key where the name stood.
  Text names;
  names.reserve(items.TotalLength());
  std::vector<std::size_t> ends;
  ends.reserve(items.size());
  for (TextView item : items) {
    AppendStoredName(item, rules, names);
    ends.push_back(names.size());
  }
  const Text wholeKey = sys::FileNameKey(names);
  const bool keysInPlace = wholeKey.size() == names.size();
  // A mapping that changed a length: each name's key on its own.
  std::vector<Text> ownKeys;
  if (!keysInPlace) ownKeys.reserve(items.size());
  std::vector<TextView> keys;
  keys.reserve(items.size());
  for (std::size_t i = 0, begin = 0; i < items.size(); begin = ends[i++]) {
    if (keysInPlace) {
      keys.push_back(TextView(wholeKey).substr(begin, ends[i] - begin));
    } else {
      ownKeys.push_back(sys::FileNameKey(TextView(names).substr(begin, ends[i] - begin)));
      keys.push_back(ownKeys.back());
    }
  }
  FirstOfName firstOfName(items.size());
  std::vector<bool> leftOut(items.size(), false);
  std::vector<std::pair<std::size_t, std::size_t>> clashes;
  bool any = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (keys[i].empty()) continue;
    const std::size_t first = firstOfName.Take(keys[i], i, keys);
    if (first == i) continue;
    // Only names that meet are looked up on the disk.
    const sys::FileIdentity earlier = sys::IdentityOf(Resolved(items[first], archive.startFolder));
    const bool sameFile = items[i] == items[first] ||
                          (earlier.known && earlier == sys::IdentityOf(Resolved(items[i], archive.startFolder)));
    if (!sameFile && !leaveOutClashes) continue;
    leftOut[i] = true;
    any = true;
    if (!sameFile) clashes.emplace_back(first, i);
  }
  if (!any) return Text();
  Text message;
  if (!clashes.empty()) {
    message = Tr("Two items would have one name in the archive, so the second was left out:");
    for (std::size_t n = 0; n < clashes.size() && n < kNamedPairs; ++n) {
      // Two paths.
      message += u"\r\n" + FormatText(Tr("%s and %s"), {items[clashes[n].first], items[clashes[n].second]});
    }
    if (clashes.size() > kNamedPairs) {
      const auto more = static_cast<std::int64_t>(clashes.size() - kNamedPairs);
      message += u"\r\n" + FormatText(TrPlural("%d more", "%d more", more), {DecimalText(more)});
    }
    message += u"\r\n" + Tr("Press Return again to pack the rest.");
  }
  TextList kept;
  kept.reserve(items.size(), items.TotalLength());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!leftOut[i]) kept.push_back(items[i]);
  }
  archive.parameters = std::move(kept);
  SetPackCount(archive);
  WriteListFile(archive, true);
  return message;
}

Text ExpandPath(const Text& path) { return DropUnexpandedReferences(sys::ExpandEnvironment(path)); }

}  // namespace quillbox
