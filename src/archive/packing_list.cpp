#include "archive/packing_list.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "archive/literal_items.h"
#include "platform/system.h"

namespace quillbox {

TextList TakeStartParameters(StartInfo& start) {
  if (start.hasCommandLineText) {
    TextList items = CommandLineParameters(start.commandLineText);
    // The paths are in the items now: the line is not kept beside them.
    start.commandLineText = Text();
    return items;
  }
  TextList items = std::move(start.arguments);
  start.arguments.clear();
  items.RemoveFirst();
  return items;
}

TextList StartParameters(const StartInfo& start) {
  if (start.hasCommandLineText) return CommandLineParameters(start.commandLineText);
  TextList items = start.arguments;
  items.RemoveFirst();
  return items;
}

bool HasStartParameters(const StartInfo& start) {
  return start.hasCommandLineText ? CommandLineHasParameters(start.commandLineText) : start.arguments.size() > 1;
}

namespace {

// The list file of `items`: created anew at start-up; replaced in one
// rename once a window runs, so that nothing ever reads half a list.
template <typename Items>
void WriteListFileOf(ArchiveState& archive, const Items& items, bool replaceAtomically) {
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
  // One buffer for the whole list, sized for names of ASCII, as most are, and
  // for the longest name in any form; other names grow it a step or two.
  std::size_t longest = 0;
  std::size_t total = 0;
  for (TextView item : items) {
    longest = std::max(longest, item.size());
    total += item.size();
  }
  const std::size_t size = 3 + total + 2 * items.size();
  std::string bytes(size + 2 * longest, '\0');
  bytes.replace(0, 3, "\xEF\xBB\xBF");
  std::size_t used = 3;
  for (TextView item : items) {
    const std::size_t room = 3 * item.size() + 2;
    if (bytes.size() - used < room) bytes.resize(std::max(2 * bytes.size(), used + room));
    char* const line = bytes.data() + used;
    const char* const end = WriteListLine(line, item, archive.wildcardItems);
    if (end == nullptr) {
      archive.unlistedItems.emplace_back(item);
      continue;
    }
    used += static_cast<std::size_t>(end - line);
  }
  bytes.resize(used);
  archive.packingListWritten = replaceAtomically ? sys::ReplaceFileAtomically(archive.packingListPath, bytes)
                                                 : sys::WriteNewFile(archive.packingListPath, bytes);
}

void WriteListFile(ArchiveState& archive, bool replaceAtomically) {
  WriteListFileOf(archive, archive.parameters, replaceAtomically);
}

void SetPackCount(ArchiveState& archive) {
  archive.PackCount = static_cast<int>(archive.parameters.size());
  archive.packCountLabel = archive.PackCount == 0 ? Text() : DecimalText(archive.PackCount) + u" items in packing list";
}

}  // namespace

void WritePackingList(ArchiveState& archive, StartInfo& start) {
  // Moved, not copied: a start may carry a hundred thousand paths.
  archive.parameters = TakeStartParameters(start);
  SetPackCount(archive);
  archive.packingListWritten = false;
  if (archive.PackCount == 0) return;
  WriteListFile(archive, false);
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
  WriteListFile(archive, true);
}

void WritePackingListOf(ArchiveState& archive, const std::vector<Text>& items) {
  WriteListFileOf(archive, items, true);
}

void RestorePackingList(ArchiveState& archive) {
  if (archive.PackCount > 0) WriteListFile(archive, true);
}

Text ExpandPath(const Text& path) { return DropUnexpandedReferences(sys::ExpandEnvironment(path)); }

}  // namespace quillbox
