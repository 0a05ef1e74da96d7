// Which names the program takes for archives: shared by the action button, the
// action itself and dropped files, and the reason a name is refused.
#pragma once

#include "text/text.h"

namespace quillbox {

// The kinds of archive the program makes, told by the name's ending.
enum class ArchiveForm { kNone, kZip, k7z, kTar, kTarGz, kTarXz, kTarBz2 };

// The form a name's ending names, without regard to case: .zip, .7z, .tar,
// .tar.gz or .tgz, .tar.xz or .txz, .tar.bz2 or .tbz2. A bare .gz, .xz or
// .bz2 names no archive of ours: 7-Zip would compress a single file into it.
ArchiveForm FormOfName(TextView path);
// A tar compressed as a whole: 7-Zip cannot add to one, and makes one only
// as a tar piped into the compressor.
bool IsCompressedTar(ArchiveForm form);
bool IsTar(ArchiveForm form);
// The name ends in one of the forms above.
bool HasArchiveExtension(TextView path);
// An acceptable name that does not begin with "." and has an archive
// extension. No extension is ever supplied: "report" is not usable.
bool IsUsableArchiveName(TextView name);
// Why `name`, as it stands in the name field, is no usable archive name, in
// a few words ("Add .zip, .7z or .tar.gz to the name"); empty when it is usable.
Text UnusableNameReason(TextView name);
// The ending of a usable name as it was typed, dot included: ".zip",
// ".tar.gz", ".TGZ".
Text ArchiveEnding(TextView name);
// The name of the archive one item gets when each item has its own: a
// folder's name as it is, a file's without its extension, then `ending`.
Text ArchiveNameForItem(TextView itemName, bool folder, TextView ending);

}  // namespace quillbox
