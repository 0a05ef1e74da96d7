/*
 * Tells archives by name alone: the name test ends in the extension test, which lower-cases first,
 * so "ZIP" matches too.
 */
#include "archive/archive_names.h"

#include "platform/system.h"
#include "text/file_names.h"

namespace quillbox {

bool HasArchiveExtension(TextView path) {
  const Text extension = sys::LowerCase(Extension(path));
  return extension == u"zip" || extension == u"7z";
}

bool IsUsableArchiveName(TextView name) {
  return IsAcceptableName(name) && name.front() != u'.' && HasArchiveExtension(name);
}

}  // namespace quillbox
