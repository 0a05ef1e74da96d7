// Loading and saving the settings file whole. A load keeps every line but
// blank ones; a save writes them all back in order, normalised, and replaces
// the file in one step so that a failed save never costs a setting.
#include "platform/system.h"
#include "settings/settings_encoding.h"
#include "settings/settings_merge.h"
#include "settings/settings_store.h"

namespace quillbox {
namespace {

TextView TrimmedSpaces(TextView line) {
  const std::size_t first = line.find_first_not_of(u' ');
  if (first == TextView::npos) return TextView();
  return line.substr(first, line.find_last_not_of(u' ') - first + 1);
}

TextView WithoutTrailingSpaces(TextView text) {
  const std::size_t last = text.find_last_not_of(u' ');
  return last == TextView::npos ? TextView() : text.substr(0, last + 1);
}

TextView WithoutLeadingSpaces(TextView text) {
  const std::size_t first = text.find_first_not_of(u' ');
  return first == TextView::npos ? TextView() : text.substr(first);
}

// One trimmed, non-blank line of the file as a document line.
SettingsLine ParsedLine(TextView line) {
  if (line.front() == u'[') {
    const std::size_t close = line.find(u']', 1);
    if (close != TextView::npos) return {Text(), Text(line.substr(1, close - 1))};
  }
  const std::size_t equals = line.find(u'=');
  if (equals != TextView::npos && equals >= 1 && line.front() != u';') {
    return {Text(WithoutTrailingSpaces(line.substr(0, equals))), Text(WithoutLeadingSpaces(line.substr(equals + 1)))};
  }
  return {Text(line), Text()};
}

void ReadLines(TextView text, SettingsDocument& document) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n' && text[end] != u'\0') ++end;
    const TextView line = TrimmedSpaces(text.substr(at, end - at));
    if (!line.empty()) document.push_back(ParsedLine(line));
    at = end;
    if (at < text.size() && text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
    if (at < text.size()) ++at;
  }
}

// The document of a file's bytes, and the encoding they are in.
SettingsEncoding DocumentOf(const std::string& bytes, SettingsDocument& document) {
  const DetectedEncoding detected = DetectSettingsEncoding(bytes);
  ReadLines(DecodeSettingsText(std::string_view(bytes).substr(detected.markLength), detected.encoding), document);
  return detected.encoding;
}

// The whole file's text, every line ended by CR LF.
Text WrittenText(const SettingsDocument& document) {
  std::size_t length = 0;
  for (const SettingsLine& line : document) length += line.Key.size() + line.Value.size() + 6;
  Text text;
  text.reserve(length);
  for (const SettingsLine& line : document) {
    if (line.Key.empty()) {
      text += u"\r\n[";
      text += line.Value;
      text += u']';
    } else {
      text += line.Key;
      // A line read without a key name ("=..." as a whole) is written as it
      // was read, so that it does not gain an "=" at every save.
      const bool nameless = line.Key.front() == u'=' && line.Value.empty();
      if (line.Key.front() != u';' && !nameless) {
        text += u'=';
        text += line.Value;
      }
    }
    text += u"\r\n";
  }
  return text;
}

// Writes the document to the file, replacing it whole (in the folder that
// `lock` holds, when it is not 0).
bool WriteSettings(SettingsStore& store, std::intptr_t lock) {
  const Text text = WrittenText(store.document);
  SettingsEncoding encoding = store.encoding;
  bool exact = true;
  std::string bytes = EncodeSettingsText(text, encoding, &exact);
  // A file without a mark that cannot hold a character, or whose bytes would
  // read back in another encoding (a mark at the start; bytes that are no
  // UTF-8 in a UTF-8 file, or that are UTF-8 in an 8-bit one, where that
  // reads as UTF-8), is written as UTF-8 with its mark instead, so that
  // nothing is lost or misread. Plain ASCII reads the same either way.
  const bool bare = encoding == SettingsEncoding::kAnsi || encoding == SettingsEncoding::kUtf8Bare;
  if (bare && (!exact || (DetectSettingsEncoding(bytes).encoding != encoding && !IsPlainAscii(bytes)))) {
    encoding = SettingsEncoding::kUtf8;
    bytes = EncodeSettingsText(text, encoding, nullptr);
  }
  // Spaces after the last line end read back as a blank line, which a load skips.
  const std::string_view filler = encoding == SettingsEncoding::kUtf16Le ? std::string_view(" \0", 2) : " ";
  if (!sys::ReplaceFileAtomically(store.SettingsPath, bytes, filler, lock)) return false;
  store.encoding = encoding;
  store.loadedBytes = std::move(bytes);
  // Just written, its times tell nothing yet: the next save reads it again.
  store.loadedVersion = sys::FileVersion();
  return true;
}

// The document of the file as this run last read or wrote it.
SettingsDocument LoadedDocument(const SettingsStore& store) {
  SettingsDocument loaded;
  if (!store.loadedBytes.empty()) DocumentOf(store.loadedBytes, loaded);
  return loaded;
}

}  // namespace

bool LoadSettings(SettingsStore& store) {
  store.encoding = SettingsEncoding::kUtf8;
  sys::FileRead file = sys::ReadWholeFile(store.SettingsPath);
  // A file that is there but cannot be read must survive the save at exit.
  store.mayReplaceFile = file.status != sys::ReadStatus::kUnreadable;
  if (file.status == sys::ReadStatus::kMissing) {
    store.loaded = true;
    store.loadedBytes.clear();
    store.loadedVersion = sys::FileVersion();
  }
  if (file.status != sys::ReadStatus::kOk) return false;

  store.document.clear();
  store.encoding = DocumentOf(file.bytes, store.document);
  store.loaded = true;
  store.loadedBytes = std::move(file.bytes);
  store.loadedVersion = file.version;
  return true;
}

bool SaveSettings(SettingsStore& store) {
  if (!store.mayReplaceFile) return false;
  if (!store.loaded) return WriteSettings(store, 0);
  const std::intptr_t lock = sys::LockForUpdate(store.SettingsPath);
  // What another window saved since this one read the file stays. The file
  // as this run read it is taken apart again only when the file changed.
  const sys::FileRead file = sys::ReadForUpdate(lock, store.SettingsPath, store.loadedVersion);
  bool saved = false;
  if (file.status != sys::ReadStatus::kUnreadable) {
    if (file.status == sys::ReadStatus::kOk) {
      // The same bytes as this run read or wrote last: nothing to merge.
      if (!file.unchanged && file.bytes != store.loadedBytes) {
        SettingsDocument onDisk;
        const SettingsEncoding encoding = DocumentOf(file.bytes, onDisk);
        const SettingsDocument loaded = LoadedDocument(store);
        if (onDisk != loaded) {
          store.document = MergeSettings(loaded, store.document, onDisk);
          store.encoding = encoding;
        }
      }
    } else if (const SettingsDocument loaded = LoadedDocument(store); !loaded.empty()) {
      // Removed meanwhile: what this run changed goes into a new file.
      store.document = MergeSettings(loaded, store.document, SettingsDocument());
    }
    saved = WriteSettings(store, lock);
  }
  sys::UnlockForUpdate(lock);
  return saved;
}

}  // namespace quillbox
