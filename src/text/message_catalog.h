// Compiled GNU message catalogs (the .mo files msgfmt writes), read from their
// bytes, and gettext's plural rules.
//
// A catalog is refused whole when any part of it lies outside its bytes, so a
// damaged or cut file is never read past its end. Lookups find an entry by
// its msgid, by a context and msgid ("context\x04msgid" in the file), and
// the form of a plural entry for a count by the catalog's own Plural-Forms
// rule. Translations are UTF-8, as the program's catalogs are written; an
// empty translation counts as none, so a text never goes blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

// A plural rule as gettext writes it in a catalog's header:
// "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);". The expression is
// C's, on unsigned numbers: ?:, ||, &&, ==, !=, <, >, <=, >=, +, -, *, /, %,
// !, parentheses, n and decimal numbers.
enum class PluralOperation : std::uint8_t {
  kCount,   // n
  kNumber,  // `number`
  kNot,
  kMultiply,
  kDivide,
  kRemainder,
  kAdd,
  kSubtract,
  kLess,
  kGreater,
  kLessOrEqual,
  kGreaterOrEqual,
  kEqual,
  kNotEqual,
  kAnd,
  kOr,
  kChoice,  // first ? second : third
};
struct PluralNode {
  PluralOperation operation = PluralOperation::kCount;
  std::uint64_t number = 0;
  // Operands, as indices into the rule's nodes.
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t third = 0;
};
struct PluralRule {
  std::uint64_t forms = 2;
  // The expression's tree, its root last; empty for the English rule n != 1.
  std::vector<PluralNode> nodes;
};

// The expression of `text` (up to a ";" or the end of the line), or nothing
// when it is malformed.
std::optional<std::vector<PluralNode>> ParsePluralExpression(std::string_view text);
// The rule a header's Plural-Forms line gives; n != 1 with two forms when the
// header has none or it is malformed, as gettext does.
PluralRule PluralRuleOfHeader(std::string_view header);
// The index of the form for `count`. A division by zero gives the English
// choice (count != 1); an index beyond the rule's forms gives the first, as
// gettext does.
std::uint64_t PluralFormIndex(const PluralRule& rule, std::uint64_t count);

struct MessageCatalog {
  // Where a msgid and its translation lie in `bytes`. The key ends at the
  // original's first NUL: a plural entry's original is "msgid\0msgid_plural".
  struct Entry {
    std::uint32_t key = 0;
    std::uint32_t keyLength = 0;
    std::uint32_t translation = 0;
    std::uint32_t translationLength = 0;
  };
  std::string bytes;
  std::vector<Entry> entries;  // sorted by key, bytewise
  PluralRule plural;
};

// The catalog in `bytes` (either byte order), or nothing when it is not a
// catalog, is damaged or cut short, or names a character set other than UTF-8.
std::optional<MessageCatalog> ReadMessageCatalog(std::string_view bytes);

// The translation of `msgid` within `context` (empty: none); empty when the
// catalog has none. Of a plural entry this is its first form.
std::string_view FindTranslation(const MessageCatalog& catalog, std::string_view context, std::string_view msgid);
// The form for `count` of the plural entry of `msgid` (its singular English
// text); empty when the catalog has none. An entry with fewer forms than its
// rule counts gives its first, as gettext does.
std::string_view FindPluralTranslation(const MessageCatalog& catalog, std::string_view context, std::string_view msgid,
                                       std::uint64_t count);

}  // namespace quillbox
