#include "archive/archive_names.h"

#include <algorithm>

#include "platform/system.h"
#include "text/file_names.h"

namespace quillbox {
namespace {

constexpr TextView kArchiveExtensions[] = {u"zip", u"7z"};

// The refused characters other than the separators, as the reason lists them.
constexpr TextView kRefusedCharacters = u":*?\"<>|";

// ".zip or .7z", ".zip, .7z or .tar".
Text ExtensionChoice() {
  Text choice;
  const std::size_t count = std::size(kArchiveExtensions);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) choice += i + 1 == count ? u" or " : u", ";
    choice += u".";
    choice += kArchiveExtensions[i];
  }
  return choice;
}

// The refused characters, listed as ": * ? \" < > or |".
Text RefusedCharacterList() {
  Text list;
  for (std::size_t i = 0; i < kRefusedCharacters.size(); ++i) {
    if (i > 0) list += i + 1 == kRefusedCharacters.size() ? u" or " : u" ";
    list += kRefusedCharacters[i];
  }
  return list;
}

}  // namespace

std::span<const TextView> ArchiveExtensions() { return kArchiveExtensions; }

bool HasArchiveExtension(TextView path) {
  const Text extension = sys::LowerCase(Extension(path));
  return std::find(std::begin(kArchiveExtensions), std::end(kArchiveExtensions), TextView(extension)) !=
         std::end(kArchiveExtensions);
}

bool IsUsableArchiveName(TextView name) {
  return IsAcceptableName(name) && name.front() != u'.' && HasArchiveExtension(name);
}

Text UnusableNameReason(TextView name) {
  if (IsUsableArchiveName(name)) return Text();
  const Text trimmed = TrimSpaces(name);
  if (trimmed.empty()) return u"Type a name for the archive";
  if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 32; })) {
    return u"A name cannot hold tabs or other control characters";
  }
  if (name.find_first_of(u"/\\") != TextView::npos) return u"A name cannot hold / or \\";
  if (name.find_first_of(kRefusedCharacters) != TextView::npos) return u"A name cannot hold " + RefusedCharacterList();
  if (trimmed.front() == u'.') {
    // Only an extension, as the field starts: the name goes in front of it.
    if (HasArchiveExtension(trimmed) && trimmed.find(u'.', 1) == Text::npos) return u"Type a name in front of " + trimmed;
    return u"A name cannot start with a dot";
  }
  if (IsUsableArchiveName(trimmed)) return u"A name cannot end with a space";
  return u"Add " + ExtensionChoice() + u" to the name";
}

}  // namespace quillbox
