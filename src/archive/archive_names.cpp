#include "archive/archive_names.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/system.h"
#include "text/file_names.h"
#include "text/translation.h"

namespace quillbox {
namespace {

// The endings a refused name is told to take, of the forms FormOfName knows:
// the commonest, so that the reason stays a few words.
constexpr TextView kOfferedEndings[] = {u".zip", u".7z", u".tar.gz"};

// The refused characters other than the separators, as the reason lists them.
constexpr TextView kRefusedCharacters = u":*?\"<>|";

// ".zip, .7z or .tar.gz"; with a separator `between`, the refused characters.
Text ListOf(std::span<const TextView> words, TextView between) {
  Text list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? Tr(" or ") : Text(between);
    list += words[i];
  }
  return list;
}

Text RefusedCharacterList() {
  std::vector<TextView> characters;
  for (std::size_t i = 0; i < kRefusedCharacters.size(); ++i) characters.push_back(kRefusedCharacters.substr(i, 1));
  return ListOf(characters, u" ");
}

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

Text UnusableNameReason(TextView name) {
  if (IsUsableArchiveName(name)) return Text();
  const Text trimmed = TrimSpaces(name);
  if (trimmed.empty()) return Tr("Type a name for the archive");
  if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 32; })) {
    return Tr("A name cannot hold tabs or other control characters");
  }
  if (name.find_first_of(u"/\\") != TextView::npos) return Tr("A name cannot hold / or \\");
  if (name.find_first_of(kRefusedCharacters) != TextView::npos) {
    // The value lists the characters, such as: < > : " | ? *
    return FormatText(Tr("A name cannot hold %s"), {RefusedCharacterList()});
  }
  if (trimmed.front() == u'.') {
    // Only an ending, as the field starts: the name goes in front of it.
    if (ArchiveEnding(trimmed) == trimmed) return FormatText(Tr("Type a name in front of %s"), {trimmed});
    return Tr("A name cannot start with a dot");
  }
  if (IsUsableArchiveName(trimmed)) return Tr("A name cannot end with a space");
  // The value lists the endings: .zip, .7z, .tar, ...
  return FormatText(Tr("Add %s to the name"), {ListOf(kOfferedEndings, u", ")});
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
