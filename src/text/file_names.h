// The file-name rules that several parts of the program share.
#pragma once

#include "text/text.h"

namespace quillbox {

// Everything up to and including the last "\" or "/" (a leading double quote
// is skipped; the scan stops at a "|"); empty when there is none.
Text FolderPart(TextView path);
// Everything after the last "\" or "/" (a leading double quote is skipped),
// up to the next double quote or the end.
Text FilePart(TextView path);
// The text after the last "." that no "\" or "/" follows, up to a double quote
// or the end; empty when there is no such dot or the dot is the last character.
Text Extension(TextView path);
// Not empty, no character below code 32 and none of " \ / : * ? < > |.
bool IsAcceptableName(TextView name);
// Removes leading and trailing spaces (code 32 only).
Text TrimSpaces(TextView text);

}  // namespace quillbox
