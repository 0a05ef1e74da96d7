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

// The encoding that the byte-order mark at the start of `bytes` shows; 8-bit
// ANSI text without a mark when there is none.
DetectedEncoding DetectSettingsEncoding(std::string_view bytes);

// The text of the bytes after the mark. Nothing is dropped: a unit that cannot
// be decoded becomes U+FFFD.
Text DecodeSettingsText(std::string_view bytes, SettingsEncoding encoding);

// The byte-order mark of `encoding` followed by `text` in it. False in `exact`
// when a character had no form in the encoding (only ANSI lacks some).
std::string EncodeSettingsText(TextView text, SettingsEncoding encoding, bool* exact);

}  // namespace quillbox
