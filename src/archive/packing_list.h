// The packing list: the paths to pack, handed to the packer in a file.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_state.h"
#include "archive/start_info.h"
#include "platform/system.h"
#include "text/command_line.h"
#include "text/text.h"
#include "text/text_list.h"

namespace quillbox {

// What the packing list file of some items holds (its bytes, the byte-order
// mark first) and what it leaves to the command line.
struct PackingListLines {
  std::string bytes;
  bool wildcardItems = false;
  std::vector<Text> unlistedItems;
};
// The list file's lines of `items`; it reads nothing but them, so a start's
// may be made on a thread of its own.
PackingListLines PackingListLinesOf(const TextList& items);

// Takes the parameters out of `start` into the list and writes the list file.
void WritePackingList(ArchiveState& archive, StartInfo& start);
// The same with the lines of those parameters made beforehand, by
// PackingListLinesOf(StartParameters(start)).
void WritePackingList(ArchiveState& archive, StartInfo& start, PackingListLines lines);
// The count text of `count` items, in the user's language.
Text PackCountText(int count);
// Paths a later start handed over, added at the end of the list unless they
// are in it already; the list file is rewritten in one piece.
void AppendToPackingList(ArchiveState& archive, const std::vector<Text>& paths);
// What the user is told when there is no private folder for the packing
// list: the folder and the reason; empty when there is one.
Text NoPrivateFolderMessage(const sys::PrivateFolderCheck& check);

// The list file holding only `items`, for one archive of a job that makes
// one per item; the list's state (written, the unlisted items) is theirs
// until RestorePackingList puts back the whole list.
void WritePackingListOf(ArchiveState& archive, const std::vector<Text>& items);
void RestorePackingList(ArchiveState& archive);
// What 7-Zip stores an item under: the last step of an absolute path or of
// one that climbs (".."), else the relative path as given, "." steps left out.
Text StoredName(TextView item);
// Items compared as files (found from archive.startFolder when relative):
// an item naming the same file as an earlier one under the same stored name
// is left out of the list; with `leaveOutClashes` so is a different item that
// 7-Zip would store under an earlier one's name, which 7-Zip refuses. The
// list file is rewritten when something was left out. Returns the message
// naming each such pair; empty when there was none.
Text LeaveOutTwiceNamedItems(ArchiveState& archive, bool leaveOutClashes);

// Expands environment references and removes those left unexpanded.
Text ExpandPath(const Text& path);

}  // namespace quillbox
