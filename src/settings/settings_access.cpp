// Access to single settings: one walk over the document inside the section
// named by CurrentSection. Names match without regard to letter case and are
// compared in place, so a lookup builds no text.
#include "platform/system.h"
#include "settings/settings_store.h"

namespace quillbox {
namespace {

bool IsListKey(const Text& key) { return key == u"?"; }

// Where the walk over the document ended, and what it met.
struct Walk {
  bool inSection = false;
  bool found = false;
  // The line the walk stopped at, in the document as it stands after the walk;
  // -1 for no line.
  std::ptrdiff_t position = -1;
  // The section's first header, where it stands after the walk; -1 for none.
  std::ptrdiff_t header = -1;
};

// The line to start the walk at: the section's first header when the last
// access found it and nothing has moved it since, else the first line.
std::size_t WalkStart(const SettingsStore& store) {
  const SettingsStore::SectionHint& hint = store.sectionHint;
  const SettingsDocument& lines = store.document;
  if (store.CurrentSection.empty() || hint.section != store.CurrentSection || hint.lines != lines.data() ||
      hint.length != lines.size() || hint.header >= lines.size()) {
    return 0;
  }
  const SettingsLine& line = lines[hint.header];
  return line.Key.empty() && sys::SameLowerCase(line.Value, store.CurrentSection) ? hint.header : 0;
}

void RememberSection(SettingsStore& store, std::ptrdiff_t header) {
  if (header < 0) {
    store.sectionHint = {};
    return;
  }
  store.sectionHint.section = store.CurrentSection;
  store.sectionHint.lines = store.document.data();
  store.sectionHint.length = store.document.size();
  store.sectionHint.header = static_cast<std::size_t>(header);
}

// The walk: it may rename the section's header, remove lines (modes Delete and
// DeleteSection) and collect the section's key names into `listed`. Removed
// lines leave a gap that is closed once at the end, so a whole section goes
// in one pass over the document.
Walk WalkDocument(SettingsStore& store, SettingsMode mode, const Text& key, const Text& text, Text& listed) {
  SettingsDocument& lines = store.document;
  Walk walk;
  walk.inSection = store.CurrentSection.empty();
  const bool listing = mode == Read && IsListKey(key);
  const bool deletingAll = mode == Delete && key == u"*";
  // Lines before the section's first header only pass by, so a walk may
  // start at that header when it is known.
  std::size_t kept = WalkStart(store);  // lines [0, kept) are final
  std::size_t at = kept;                // the line being visited
  bool ended = false;
  while (at < lines.size() && !ended) {
    SettingsLine& line = lines[at];
    bool remove = false;
    if (line.Key.empty()) {
      if (sys::SameLowerCase(line.Value, store.CurrentSection)) {
        if (mode == RenameSection) {
          line.Value = text;
          store.CurrentSection = text;
          walk.position = static_cast<std::ptrdiff_t>(kept);
          ended = true;
        } else {
          walk.inSection = true;
          remove = mode == DeleteSection;
          if (!remove && walk.header < 0) walk.header = static_cast<std::ptrdiff_t>(kept);
        }
      } else if (walk.inSection) {  // the section ended before this header
        walk.position = static_cast<std::ptrdiff_t>(kept) - 1;
        ended = true;
        break;
      }
    } else if (walk.inSection) {
      if (mode == DeleteSection) {
        remove = true;
      } else if (sys::SameLowerCase(line.Key, key)) {
        walk.found = true;
        ended = true;
        remove = mode == Delete;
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
  // A key line needs a name that makes it neither a header nor a comment.
  if (mode == Write && (key.empty() || key.front() == u';')) return text;
  Text listed = IsListKey(key) ? text : Text();
  Walk walk = WalkDocument(store, mode, key, text, listed);
  SettingsDocument& lines = store.document;
  if (mode == Write && !IsListKey(key)) {
    if (!walk.inSection) {
      walk.position = InsertAfter(lines, walk.position, {Text(), store.CurrentSection});
      walk.header = walk.position;
    }
    // A new key goes after the header, so the header stays where it is.
    if (!walk.found) walk.position = InsertAfter(lines, walk.position, {key, Text()});
    lines[static_cast<std::size_t>(walk.position)].Value = text;
  }
  // A renamed or removed header may no longer be its section's first one.
  RememberSection(store, mode == RenameSection || mode == DeleteSection || store.CurrentSection.empty() ? -1 : walk.header);
  if (IsListKey(key)) return listed;
  if (mode == Read && walk.found) return lines[static_cast<std::size_t>(walk.position)].Value;
  return text;
}

std::int64_t SettingsNumber(SettingsStore& store, SettingsMode mode, const Text& key, std::int64_t value) {
  return LeadingNumber(SettingsAccess(store, mode, key, DecimalText(value)));
}

}  // namespace quillbox
