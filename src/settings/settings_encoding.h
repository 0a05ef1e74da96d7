// The text encodings of the settings file: which one a file's first bytes
// show, and the conversion of its whole text in either direction.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings_store.h"

namespace quillbox {

struct DetectedEncoding {
  SettingsEncoding encoding = SettingsEncoding::kAnsi;
  std::size_t markLength = 0;
};

// The encoding that the byte-order mark at the start of `bytes` shows. Without
// a mark: UTF-8 where editors write it so (POSIX) and all of it is UTF-8 but
// not plain ASCII; 8-bit ANSI text otherwise.
DetectedEncoding DetectSettingsEncoding(std::string_view bytes);

bool IsPlainAscii(std::string_view bytes);

// The text of the bytes after the mark. Nothing is dropped: a unit that cannot
// be decoded becomes U+FFFD.
Text DecodeSettingsText(std::string_view bytes, SettingsEncoding encoding);

// The byte-order mark of `encoding` followed by `text` in it. False in `exact`
// when a character had no form in the encoding (only ANSI lacks some).
std::string EncodeSettingsText(TextView text, SettingsEncoding encoding, bool* exact);

}  // namespace quillbox
