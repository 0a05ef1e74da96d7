// Access to single settings: one walk over the document inside the section
// named by CurrentSection. Names match without regard to letter case and are
// compared in place, so a lookup builds no text.
#include "platform/system.h"
#include "settings/settings_store.h"

namespace quillbox {
namespace {

bool IsListKey(const Text& key) { return key == u"?"; }

// Every line of the file ends at CR, LF or NUL: a name or value holding one
// would come back as other lines, even as headers and keys of other sections.
bool FitsOnOneLine(const Text& text) { return text.find_first_of(TextView(u"\r\n\0", 3)) == Text::npos; }

// Where the walk over the document ended, and what it met.
struct Walk {
  bool inSection = false;
  bool found = false;
  // The line the walk stopped at, in the document as it stands after the walk;
  // -1 for no line.
  std::ptrdiff_t position = -1;
};

// The walk: it may rename the section's header, remove lines (modes Delete and
// DeleteSection) and collect the section's key names into `listed`. Removed
// lines leave a gap that is closed once at the end, so a whole section goes
// in one pass over the document.
Walk WalkDocument(SettingsStore& store, SettingsMode mode, const Text& key, const Text& text, Text& listed) {
  SettingsDocument& lines = store.document;
  Walk walk;
  walk.inSection = store.CurrentSection.empty();
  const bool listing = mode == SettingsMode::kRead && IsListKey(key);
  const bool deletingAll = mode == SettingsMode::kDelete && key == u"*";
  std::size_t kept = 0;  // lines [0, kept) are final
  std::size_t at = 0;    // the line being visited
  bool ended = false;
  while (at < lines.size() && !ended) {
    SettingsLine& line = lines[at];
    bool remove = false;
    if (line.Key.empty()) {
      if (sys::SameLowerCase(line.Value, store.CurrentSection)) {
        if (mode == SettingsMode::kRenameSection) {
          line.Value = text;
          store.CurrentSection = text;
          walk.position = static_cast<std::ptrdiff_t>(kept);
          ended = true;
        } else {
          walk.inSection = true;
          remove = mode == SettingsMode::kDeleteSection;
        }
      } else if (walk.inSection) {  // the section ended before this header
        walk.position = static_cast<std::ptrdiff_t>(kept) - 1;
        ended = true;
        break;
      }
    } else if (walk.inSection) {
      if (mode == SettingsMode::kDeleteSection) {
        remove = true;
      } else if (sys::SameLowerCase(line.Key, key)) {
        walk.found = true;
        ended = true;
        remove = mode == SettingsMode::kDelete;
        if (!remove) walk.position = static_cast<std::ptrdiff_t>(kept);
      } else if (deletingAll) {
        remove = true;
      } else if (listing && line.Key.front() != u';') {
        if (!listed.empty()) listed += u';';
        listed += line.Key;
      }
    }
    if (!remove) {
      if (kept != at) lines[kept] = std::move(lines[at]);
      ++kept;
    }
    ++at;
  }
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.begin() + static_cast<std::ptrdiff_t>(at));
  if (!ended) walk.position = static_cast<std::ptrdiff_t>(lines.size()) - 1;
  return walk;
}

std::ptrdiff_t InsertAfter(SettingsDocument& lines, std::ptrdiff_t position, SettingsLine line) {
  lines.insert(lines.begin() + (position + 1), std::move(line));
  return position + 1;
}

int DigitValue(char16_t c, int base) {
  int value = base;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
  if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
  return value < base ? value : -1;
}

// The number the text starts with: optional sign, then "$" hexadecimal, "%"
// binary or decimal digits. Arithmetic wraps, as signed 64-bit numbers do in
// two's complement.
std::int64_t LeadingNumber(TextView text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int base = 10;
  if (at < text.size() && text[at] == u'$') {
    base = 16;
    ++at;
  } else if (at < text.size() && text[at] == u'%') {
    base = 2;
    ++at;
  }
  std::uint64_t number = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) break;
    number = number * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (negative) number = 0 - number;
  return static_cast<std::int64_t>(number);
}

}  // namespace

Text SettingsAccess(SettingsStore& store, SettingsMode mode, const Text& key, const Text& text) {
  // A key line needs a name that makes it neither a header nor a comment, and
  // both its parts must fit on the one line the file gives it.
  if (mode == SettingsMode::kWrite && (key.empty() || key.front() == u';' || !FitsOnOneLine(key) || !FitsOnOneLine(text))) {
    return text;
  }
  Text listed = IsListKey(key) ? text : Text();
  Walk walk = WalkDocument(store, mode, key, text, listed);
  SettingsDocument& lines = store.document;
  if (mode == SettingsMode::kWrite && !IsListKey(key)) {
    if (!walk.inSection) {
      walk.position = InsertAfter(lines, walk.position, {Text(), store.CurrentSection});
    }
    // A new key goes after the header, so the header stays where it is.
    if (!walk.found) walk.position = InsertAfter(lines, walk.position, {key, Text()});
    lines[static_cast<std::size_t>(walk.position)].Value = text;
  }
  if (IsListKey(key)) return listed;
  if (mode == SettingsMode::kRead && walk.found) return lines[static_cast<std::size_t>(walk.position)].Value;
  return text;
}

std::int64_t SettingsNumber(SettingsStore& store, SettingsMode mode, const Text& key, std::int64_t value) {
  return LeadingNumber(SettingsAccess(store, mode, key, DecimalText(value)));
}

}  // namespace quillbox
