// Which names the program takes for archives: shared by the action button, the
// action itself and dropped files, and the reason a name is refused.
#pragma once

#include <span>

#include "text/text.h"

namespace quillbox {

// The extensions of the archives the program makes, in the order a user is
// offered them, in lower case and without the dot.
std::span<const TextView> ArchiveExtensions();

// The extension, without regard to case, is one of ArchiveExtensions().
bool HasArchiveExtension(TextView path);
// An acceptable name that does not begin with "." and has an archive
// extension. No extension is ever supplied: "report" is not usable.
bool IsUsableArchiveName(TextView name);

// Why `name`, as it stands in the name field, is no usable archive name, in
// a few words ("Add .zip or .7z to the name"); empty when it is usable.
Text UnusableNameReason(TextView name);

}  // namespace quillbox
