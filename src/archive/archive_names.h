// Which names the program takes for archives: shared by the action button, the
// action itself and dropped files.
#pragma once

#include "text/text.h"

namespace quillbox {

// The extension, without regard to case, is "zip" or "7z".
bool HasArchiveExtension(TextView path);
// An acceptable name that does not begin with "." and has an archive
// extension. No extension is ever supplied: "report" is not usable.
bool IsUsableArchiveName(TextView name);

}  // namespace quillbox
