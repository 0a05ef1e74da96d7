// Access to single settings: one walk over the document inside the section
// named by CurrentSection. Names match without regard to letter case and are
// compared in place, so a lookup builds no text.
#include <algorithm>
#include <unordered_map>

#include "platform/system.h"
#include "settings/settings_store.h"

namespace quillbox {
namespace {

bool IsListKey(const Text& key) { return key == u"?"; }

bool IsHeader(const SettingsLine& line) { return line.Key.empty(); }
bool IsComment(const SettingsLine& line) { return !line.Key.empty() && line.Key.front() == u';'; }

// Key names without regard to case, each with a number; the first of a name
// is kept. It points into the names it is given, which must stay in place. A few names are compared in place; many go
// through a hash of their lower-case forms, so a section of any size is indexed in linear time.
class KeyIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t Find(TextView name) const {
    if (!hashed_.empty()) {
      const auto found = hashed_.find(sys::LowerCase(name));
      return found == hashed_.end() ? kNone : found->second;
    }
    for (const auto& [key, number] : few_) {
      if (sys::SameLowerCase(key, name)) return number;
    }
    return kNone;
  }

  // False when the name was there already.
  bool Add(TextView name, std::size_t number) {
    if (hashed_.empty() && few_.size() < kFew) {
      if (Find(name) != kNone) return false;
      few_.emplace_back(name, number);
      return true;
    }
    if (hashed_.empty()) {
      for (const auto& [key, value] : few_) hashed_.emplace(sys::LowerCase(key), value);
    }
    return hashed_.emplace(sys::LowerCase(name), number).second;
  }

 private:
  static constexpr std::size_t kFew = 24;
  std::vector<std::pair<TextView, std::size_t>> few_;
  std::unordered_map<Text, std::size_t> hashed_;
};

// Every line of the file ends at CR, LF or NUL: a name or value holding one
// would come back as other lines, even as headers and keys of other sections.
bool FitsOnOneLine(const Text& text) { return text.find_first_of(TextView(u"\r\n\0", 3)) == Text::npos; }

// A key line needs a name that makes it neither a header nor a comment (nor
// the list request), and both its parts must fit on the one line the file
// gives it.
bool IsWritable(const Text& key, const Text& text) {
  return !key.empty() && key.front() != u';' && !IsListKey(key) && FitsOnOneLine(key) && FitsOnOneLine(text);
}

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
  if (mode == SettingsMode::kWrite && !IsWritable(key, text)) return text;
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

std::vector<Text> ListedValues(SettingsStore& store) {
  // The walk a read makes: the lines before the first header when no section
  // is named, else the first section of that name, up to the next header of
  // another name.
  const SettingsDocument& lines = store.document;
  Text listed;
  KeyIndex first;
  bool inSection = store.CurrentSection.empty();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const SettingsLine& line = lines[i];
    if (IsHeader(line)) {
      if (sys::SameLowerCase(line.Value, store.CurrentSection)) {
        inSection = true;
      } else if (inSection) {
        break;
      }
    } else if (inSection && !IsComment(line)) {
      if (!listed.empty()) listed += u';';
      listed += line.Key;
      first.Add(line.Key, i);
    }
  }
  // The list is read back field by field, as the names are joined with ";".
  std::vector<Text> values;
  std::size_t from = listed.empty() ? Text::npos : 0;
  while (from != Text::npos) {
    const std::size_t end = listed.find(u';', from);
    const std::size_t at = first.Find(TextView(listed).substr(from, end == Text::npos ? Text::npos : end - from));
    values.push_back(at == KeyIndex::kNone ? Text() : lines[at].Value);
    from = end == Text::npos ? Text::npos : end + 1;
  }
  return values;
}

void RewriteSection(SettingsStore& store, const std::vector<SettingsLine>& keys) {
  const Text& section = store.CurrentSection;
  if (section.empty()) {  // the lines before the first header: rare enough for the plain way
    SettingsAccess(store, SettingsMode::kDeleteSection, Text(), Text());
    for (const SettingsLine& line : keys) SettingsAccess(store, SettingsMode::kWrite, line.Key, line.Value);
    return;
  }
  // The delete removes the first run of headers of this name with their
  // lines; the writes then go to the next such run (headers of the name one
  // after another count as one section), or to a new header at the end.
  SettingsDocument& lines = store.document;
  SettingsDocument kept;
  kept.reserve(lines.size() + keys.size() + 1);
  enum class Stage { kBefore, kDeleting, kLooking, kInTarget, kAfter } stage = Stage::kBefore;
  std::size_t targetStart = 0, targetEnd = 0;
  for (SettingsLine& line : lines) {
    const bool named = IsHeader(line) && sys::SameLowerCase(line.Value, section);
    const bool otherHeader = IsHeader(line) && !named;
    if (stage == Stage::kBefore && named) stage = Stage::kDeleting;
    if (stage == Stage::kDeleting) {
      if (!otherHeader) continue;
      stage = Stage::kLooking;
    }
    if (stage == Stage::kLooking && named) {
      stage = Stage::kInTarget;
      targetStart = kept.size();
    } else if (stage == Stage::kInTarget && otherHeader) {
      stage = Stage::kAfter;
    }
    kept.push_back(std::move(line));
    if (stage == Stage::kInTarget) targetEnd = kept.size();
  }
  if (stage != Stage::kInTarget && stage != Stage::kAfter) {
    // The first write that is made puts the header in at the end.
    targetStart = kept.size();
    const auto writable = [](const SettingsLine& key) { return IsWritable(key.Key, key.Value); };
    if (std::any_of(keys.begin(), keys.end(), writable)) kept.push_back({Text(), section});
    targetEnd = kept.size();
  }
  // A write changes the first line of its name in the section, or adds the
  // key at the section's end; keys added earlier count for later writes.
  KeyIndex where;  // numbers below targetEnd stand in kept, the others in added
  for (std::size_t i = targetStart; i < targetEnd; ++i) {
    if (!IsHeader(kept[i])) where.Add(kept[i].Key, i);
  }
  SettingsDocument added;
  added.reserve(keys.size());  // never moves, so the index may point into it
  for (const SettingsLine& key : keys) {
    if (!IsWritable(key.Key, key.Value)) continue;
    const std::size_t at = where.Find(key.Key);
    if (at == KeyIndex::kNone) {
      added.push_back(key);
      where.Add(added.back().Key, targetEnd + added.size() - 1);
    } else if (at >= targetEnd) {
      added[at - targetEnd].Value = key.Value;
    } else {
      kept[at].Value = key.Value;
    }
  }
  kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(targetEnd), std::make_move_iterator(added.begin()),
              std::make_move_iterator(added.end()));
  lines = std::move(kept);
}

}  // namespace quillbox
