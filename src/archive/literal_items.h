// How every chosen item reaches 7-Zip under its exact name. 7-Zip reads each
// line of a list file as a wildcard, trims blanks from both ends, drops
// double quotes and refuses the whole list over one line that is not UTF-8.
// So the packing list carries only the items a line hands over as they are;
// the others follow the template's own arguments, after "--" (so that a
// leading "-" or "@" is no switch and no list file), and "-spd" turns
// wildcard matching off whenever a chosen name holds "*" or "?".
#pragma once

#include <vector>

#include "text/text.h"
#include "text/text_list.h"
#include "platform/system.h"

namespace quillbox {

// True when a line of the packing list hands `item` to 7-Zip unchanged.
bool ListLineIsLiteral(TextView item);

// True when 7-Zip would take `item` as a pattern.
bool HoldsWildcard(TextView item);

// Both tests and the line in one pass, as start-up needs them for every item:
// when a line carries `item` literally, writes it and CR LF at `out` (room
// for three bytes per unit and two more) and returns the end of the line;
// otherwise returns null, and the bytes at `out` are no part of the list. Sets `wildcard` when the item
// holds a wildcard character, and leaves it as it was otherwise.
char* WriteListLine(char* out, TextView item, bool& wildcard);
// The lines of all of `items` at once when every one is plain ASCII that a
// line carries literally, as a large start's names mostly are: writes them
// at `out` (room for each item's units and two more) and returns the end;
// null, with nothing of use written, when some item is not so.
char* WritePlainListLines(char* out, const TextList& items, bool& wildcard);

// The arguments that follow the template's own: "-spd" when some chosen item
// holds a wildcard character and the template does not turn matching off
// already (7-Zip refuses a switch given twice), then "--" and the unlisted
// items when there are any.
std::vector<Text> LiteralArguments(const Text& argumentTemplate, bool wildcardItems, const std::vector<Text>& unlisted);

// The arguments, in order, that do not fit in `room`: any single one too
// long, and every one from where the room runs out.
std::vector<Text> ArgumentsBeyondRoom(const std::vector<Text>& arguments, const sys::ArgumentRoom& room);

// Adds the literal arguments for these items to the packer's request. Empty
// when they fit, else the message naming the items that do not.
Text AddLiteralArguments(const Text& argumentTemplate, bool wildcardItems, const std::vector<Text>& unlisted,
                         sys::RunRequest& request);

}  // namespace quillbox
