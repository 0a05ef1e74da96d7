#include "archive/archive_names.h"

#include "platform/system.h"
#include "text/file_names.h"

namespace quillbox {
namespace {

// The compressors a tar is put through, by the extension after ".tar".
ArchiveForm CompressedTarForm(TextView extension) {
  if (extension == u"gz") return ArchiveForm::kTarGz;
  if (extension == u"xz") return ArchiveForm::kTarXz;
  if (extension == u"bz2") return ArchiveForm::kTarBz2;
  return ArchiveForm::kNone;
}

// ".tar" right before the last extension, which is `extension` characters long.
bool TarBeforeExtension(TextView path, std::size_t extension) {
  const std::size_t end = path.size() - extension - 1;  // the last dot
  return end >= 4 && sys::SameLowerCase(path.substr(end - 4, 4), u".tar");
}

}  // namespace

ArchiveForm FormOfName(TextView path) {
  const Text extension = sys::LowerCase(Extension(path));
  if (extension == u"zip") return ArchiveForm::kZip;
  if (extension == u"7z") return ArchiveForm::k7z;
  if (extension == u"tar") return ArchiveForm::kTar;
  if (extension == u"tgz") return ArchiveForm::kTarGz;
  if (extension == u"txz") return ArchiveForm::kTarXz;
  if (extension == u"tbz2") return ArchiveForm::kTarBz2;
  const ArchiveForm compressed = CompressedTarForm(extension);
  // The extension ends the path unless a double quote cut it short.
  if (compressed != ArchiveForm::kNone && path.size() > extension.size() &&
      sys::SameLowerCase(path.substr(path.size() - extension.size()), extension) &&
      TarBeforeExtension(path, extension.size())) {
    return compressed;
  }
  return ArchiveForm::kNone;
}

bool IsCompressedTar(ArchiveForm form) {
  return form == ArchiveForm::kTarGz || form == ArchiveForm::kTarXz || form == ArchiveForm::kTarBz2;
}

bool IsTar(ArchiveForm form) { return form == ArchiveForm::kTar || IsCompressedTar(form); }

bool HasArchiveExtension(TextView path) { return FormOfName(path) != ArchiveForm::kNone; }

bool IsUsableArchiveName(TextView name) {
  return IsAcceptableName(name) && name.front() != u'.' && HasArchiveExtension(name);
}

Text ArchiveEnding(TextView name) {
  const std::size_t extension = Extension(name).size();
  if (extension == 0) return Text();
  std::size_t length = extension + 1;
  // ".tar.gz" and its kind keep both parts; ".tgz" is one.
  const ArchiveForm form = FormOfName(name);
  if (IsCompressedTar(form) && TarBeforeExtension(name, extension)) length += 4;
  return Text(name.substr(name.size() - length));
}

Text ArchiveNameForItem(TextView itemName, bool folder, TextView ending) {
  Text stem(itemName);
  if (!folder) {
    const std::size_t extension = Extension(itemName).size();
    // A name that is all extension (".profile") keeps it.
    if (extension > 0 && extension + 1 < itemName.size()) stem.resize(itemName.size() - extension - 1);
  }
  return stem + Text(ending);
}

}  // namespace quillbox
