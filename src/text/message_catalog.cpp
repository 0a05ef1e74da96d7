/*
 * Turns the bytes of a compiled gettext catalog into a sorted index over a copy of those bytes,
 * and a header's plural expression into a flat list of nodes that can be evaluated for a count.
 * ReadMessageCatalog checks both tables and the strings they point to, sorts the entries if
 * needed, and only then looks up the empty msgid, whose translation is the header naming the
 * character set and the plural rule. The two Find functions search the same entries by bisection.
 * What they return are views into the catalog's own bytes, so a view must not outlive the catalog
 * or a change to it.
 */
#include "text/message_catalog.h"

#include <algorithm>

namespace quillbox {

// --- plural rules --------------------------------------------------------------

namespace {

// Bounds that no real rule comes near (the longest in use has some fifty
// nodes and five levels of parentheses); they keep a hostile header from
// costing more than a little memory and stack.
constexpr std::size_t kMostPluralNodes = 512;
// The outermost Choice counts as one level, so 63 nested parentheses pass and 64 fail. An open "!"
// or branch of ?: uses up a level as well.
constexpr int kDeepestPluralNesting = 64;

// A recursive descent over gettext's grammar, loosest first: ?: (to the
// right), ||, &&, == !=, < > <= >=, + -, * / %, then ! and the primaries.
// Blanks are spaces and tabs; a ";", a line end or a NUL ends the expression.
struct PluralParser {
  // Invariant: `at` never exceeds text.size(), so the substr calls below cannot throw.
  std::string_view text;
  std::size_t at = 0;
  int depth = 0;
  // Once set it stays set: the loops stop and Add returns 0 without adding. Indices handed up
  // after that mean nothing, so it must be checked before the nodes are used.
  bool failed = false;
  // Operands are added before the node that uses them, so the root comes last: "n!=1" gives n at
  // 0, the number 1 at 1 and kNotEqual(0, 1) at 2.
  std::vector<PluralNode> nodes;

  // Skips blanks but never steps over an ending character, so once the end is reached each further
  // call gives NUL again.
  char Peek() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at == text.size() || text[at] == ';' || text[at] == '\n' || text[at] == '\0') return '\0';
    return text[at];
  }
  // On a mismatch only blanks have been consumed, so the callers can try one token after another.
  bool Take(std::string_view token) {
    Peek();
    if (text.substr(at, token.size()) != token) return false;
    at += token.size();
    return true;
  }
  std::uint32_t Add(PluralOperation operation, std::uint32_t first = 0, std::uint32_t second = 0,
                    std::uint32_t third = 0, std::uint64_t number = 0) {
    // Refusing here, where nodes are made, bounds the memory whatever the shape of the expression.
    if (failed || nodes.size() >= kMostPluralNodes) {
      failed = true;
      return 0;
    }
    nodes.push_back(PluralNode{operation, number, first, second, third});
    return static_cast<std::uint32_t>(nodes.size() - 1);
  }

  std::uint32_t Primary() {
    const char c = Peek();
    // Only the one letter is taken: in "nn" the second stays unread, and ParsePluralExpression
    // refuses the text for it.
    if (c == 'n') {
      ++at;
      return Add(PluralOperation::kCount);
    }
    if (c >= '0' && c <= '9') {
      // Unsigned and wrapping, as C's unsigned long in gettext's own reader.
      std::uint64_t number = 0;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
        ++at;
      }
      return Add(PluralOperation::kNumber, 0, 0, 0, number);
    }
    if (c == '(') {
      ++at;
      // Parentheses add no node; the tree's shape already holds the grouping.
      const std::uint32_t inner = Choice();
      if (!Take(")")) failed = true;
      return inner;
    }
    failed = true;
    return 0;
  }
  std::uint32_t Unary() {
    if (Peek() == '!' && text.substr(at, 2) != "!=") {
      ++at;
      // A run of "!" recurses without passing through Choice, so it has to count its own levels.
      if (++depth > kDeepestPluralNesting) failed = true;
      if (failed) return 0;
      const std::uint32_t operand = Unary();
      --depth;
      return Add(PluralOperation::kNot, operand);
    }
    return Primary();
  }
  std::uint32_t Multiplicative() {
    std::uint32_t left = Unary();
    while (!failed) {
      PluralOperation operation;
      if (Take("*"))
        operation = PluralOperation::kMultiply;
      else if (Take("/"))
        operation = PluralOperation::kDivide;
      else if (Take("%"))
        operation = PluralOperation::kRemainder;
      else
        break;
      // The right operand is parsed before Add runs, which keeps children ahead of their parent.
      // Folding the result into `left` groups from the left: 8/4/2 is (8/4)/2.
      left = Add(operation, left, Unary());
    }
    return left;
  }
  std::uint32_t Additive() {
    std::uint32_t left = Multiplicative();
    while (!failed) {
      PluralOperation operation;
      if (Take("+"))
        operation = PluralOperation::kAdd;
      else if (Take("-"))
        operation = PluralOperation::kSubtract;
      else
        break;
      left = Add(operation, left, Multiplicative());
    }
    return left;
  }
  std::uint32_t Comparison() {
    std::uint32_t left = Additive();
    while (!failed) {
      PluralOperation operation;
      // The two-character tokens are tried first; otherwise "<" would match the start of "<=" and
      // leave a "=" that no operand can begin with.
      if (Take("<="))
        operation = PluralOperation::kLessOrEqual;
      else if (Take(">="))
        operation = PluralOperation::kGreaterOrEqual;
      else if (Take("<"))
        operation = PluralOperation::kLess;
      else if (Take(">"))
        operation = PluralOperation::kGreater;
      else
        break;
      left = Add(operation, left, Additive());
    }
    return left;
  }
  std::uint32_t Equality() {
    std::uint32_t left = Comparison();
    while (!failed) {
      PluralOperation operation;
      if (Take("=="))
        operation = PluralOperation::kEqual;
      else if (Take("!="))
        operation = PluralOperation::kNotEqual;
      else
        break;
      left = Add(operation, left, Comparison());
    }
    return left;
  }
  std::uint32_t Conjunction() {
    std::uint32_t left = Equality();
    while (!failed && Take("&&")) left = Add(PluralOperation::kAnd, left, Equality());
    return left;
  }
  std::uint32_t Disjunction() {
    std::uint32_t left = Conjunction();
    while (!failed && Take("||")) left = Add(PluralOperation::kOr, left, Conjunction());
    return left;
  }
  std::uint32_t Choice() {
    if (++depth > kDeepestPluralNesting) failed = true;
    if (failed) return 0;
    const std::uint32_t condition = Disjunction();
    std::uint32_t result = condition;
    if (!failed && Take("?")) {
      // Both branches are parsed by Choice while this level is still open. So "a ? 0 : b ? 1 : 2"
      // groups as a ? 0 : (b ? 1 : 2), and each link of such a chain costs one level of depth.
      const std::uint32_t whenTrue = Choice();
      if (!failed && !Take(":")) failed = true;
      const std::uint32_t whenFalse = failed ? 0 : Choice();
      result = Add(PluralOperation::kChoice, condition, whenTrue, whenFalse);
    }
    --depth;
    return result;
  }
};

// The value of node `index` for `n`; `dividedByZero` is set when the way to
// it divides by zero. Like C, && || and ?: evaluate only what decides.
std::uint64_t Evaluate(const std::vector<PluralNode>& nodes, std::uint32_t index, std::uint64_t n,
                       bool& dividedByZero) {
  // Operands have smaller indices than their parent, so the recursion ends. A chain like n+n+n
  // goes one call deeper per operator although the parser stayed at one level; there the node
  // limit, not the nesting limit, bounds the stack.
  const PluralNode& node = nodes[index];
  const auto value = [&](std::uint32_t operand) { return Evaluate(nodes, operand, n, dividedByZero); };
  switch (node.operation) {
    case PluralOperation::kCount: return n;
    case PluralOperation::kNumber: return node.number;
    case PluralOperation::kNot: return value(node.first) == 0 ? 1 : 0;
    case PluralOperation::kAnd: return value(node.first) != 0 && value(node.second) != 0 ? 1 : 0;
    // With n = 0, "n==0 || 10/n>1" is settled by its left side, so the division is not reached and
    // the flag stays clear.
    case PluralOperation::kOr: return value(node.first) != 0 || value(node.second) != 0 ? 1 : 0;
    case PluralOperation::kChoice: return value(node.first) != 0 ? value(node.second) : value(node.third);
    default: break;
  }
  const std::uint64_t left = value(node.first);
  const std::uint64_t right = value(node.second);
  switch (node.operation) {
    case PluralOperation::kMultiply: return left * right;
    case PluralOperation::kDivide:
    case PluralOperation::kRemainder:
      if (right == 0) {
        // The flag is only ever set, never cleared, so the 0 returned here may flow through the
        // outer operations; PluralFormIndex discards the result.
        dividedByZero = true;
        return 0;
      }
      return node.operation == PluralOperation::kDivide ? left / right : left % right;
    case PluralOperation::kAdd: return left + right;
    // Unsigned, so it wraps: for n = 1, n-2 is 2^64-1 and "n-2>0" holds.
    case PluralOperation::kSubtract: return left - right;
    case PluralOperation::kLess: return left < right ? 1 : 0;
    case PluralOperation::kGreater: return left > right ? 1 : 0;
    case PluralOperation::kLessOrEqual: return left <= right ? 1 : 0;
    case PluralOperation::kGreaterOrEqual: return left >= right ? 1 : 0;
    case PluralOperation::kEqual: return left == right ? 1 : 0;
    case PluralOperation::kNotEqual: return left != right ? 1 : 0;
    default: return 0;
  }
}

// Line ends count as space here, unlike in the expression parser, where they end the text.
bool IsHeaderSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::optional<std::vector<PluralNode>> ParsePluralExpression(std::string_view text) {
  PluralParser parser;
  parser.text = text;
  parser.Choice();
  // Choice stops at the first character it cannot use, so whatever is left must be an end: "n 1"
  // parses as n and is then refused because of the 1.
  if (parser.failed || parser.Peek() != '\0') return std::nullopt;
  return std::move(parser.nodes);
}

PluralRule PluralRuleOfHeader(std::string_view header) {
  // As gettext finds them: the first "nplurals=" and "plural=" anywhere.
  const std::size_t formsAt = header.find("nplurals=");
  // This cannot match inside "nplurals=", where an "s" stands before the equals sign.
  const std::size_t ruleAt = header.find("plural=");
  if (formsAt == std::string_view::npos || ruleAt == std::string_view::npos) return PluralRule();
  std::size_t at = formsAt + 9;
  while (at < header.size() && IsHeaderSpace(header[at])) ++at;
  if (at == header.size() || header[at] < '0' || header[at] > '9') return PluralRule();
  std::uint64_t forms = 0;
  for (; at < header.size() && header[at] >= '0' && header[at] <= '9'; ++at) {
    const auto digit = static_cast<std::uint64_t>(header[at] - '0');
    // Saturates instead of wrapping: a count too long for 64 bits stays at UINT64_MAX, whereas a
    // wrapped one could come out small and cut off valid indices.
    forms = forms > (UINT64_MAX - digit) / 10 ? UINT64_MAX : forms * 10 + digit;
  }
  std::optional<std::vector<PluralNode>> nodes = ParsePluralExpression(header.substr(ruleAt + 7));
  if (!nodes) return PluralRule();
  return PluralRule{forms, std::move(*nodes)};
}

std::uint64_t PluralFormIndex(const PluralRule& rule, std::uint64_t count) {
  const std::uint64_t english = count != 1 ? 1 : 0;
  std::uint64_t index = english;
  if (!rule.nodes.empty()) {
    bool dividedByZero = false;
    // The root is the last node, which is why an empty list has to be ruled out first.
    index = Evaluate(rule.nodes, static_cast<std::uint32_t>(rule.nodes.size() - 1), count, dividedByZero);
    if (dividedByZero) index = english;
  }
  // The limit applies to the English choice as well: with forms = 1, a count of 5 gives index 1
  // and so 0. With forms = 0 the result is 0 too.
  return index < rule.forms ? index : 0;
}

// --- the catalog file ------------------------------------------------------------

namespace {

constexpr std::uint32_t kCatalogMagic = 0x950412de;
constexpr std::size_t kCatalogHeaderSize = 28;

// The caller makes sure that four bytes exist at `at`. Shifting single bytes works for any
// alignment and host byte order. The cast to unsigned char matters: where char is signed, 0x95
// would otherwise widen to 0xFFFFFF95 and spoil the other bytes.
std::uint32_t Word(std::string_view bytes, std::size_t at, bool bigEndian) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return bigEndian ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                   : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

// The string a table's descriptor at `at` points to, with the NUL msgfmt
// writes after it inside the file; false when any of that lies outside.
bool ReadString(std::string_view bytes, std::size_t at, bool bigEndian, std::uint32_t& offset, std::uint32_t& length) {
  length = Word(bytes, at, bigEndian);
  offset = Word(bytes, at + 4, bigEndian);
  // Summed in 64 bits, since in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and look valid. The
  // strict comparison below leaves room for the NUL.
  const std::uint64_t end = std::uint64_t{offset} + length;
  return end < bytes.size() && bytes[static_cast<std::size_t>(end)] == '\0';
}

// Relies on ReadString having checked the range.
std::string_view Piece(const MessageCatalog& catalog, std::uint32_t offset, std::uint32_t length) {
  return std::string_view(catalog.bytes).substr(offset, length);
}

// Compares a key with "context\x04msgid" (or `msgid` alone without a
// context), bytewise as msgfmt sorts, without building it.
int CompareKey(std::string_view key, std::string_view context, std::string_view msgid) {
  // Must order keys just as the plain comparison used for sorting does, or the bisection would
  // miss entries. For context "menu" the key's first four bytes are compared, then its separator,
  // then the rest with the msgid.
  if (!context.empty()) {
    const std::string_view keyContext = key.substr(0, context.size());
    if (const int order = keyContext.compare(context); order != 0) return order;
    // The key ends where the separator should be, so it is a prefix of the wanted key and sorts
    // before it.
    if (key.size() == context.size()) return -1;
    // Unsigned, as string_view compares bytes; a signed byte from 0x80 up would wrongly sort
    // before 0x04.
    const auto separator = static_cast<unsigned char>(key[context.size()]);
    if (separator != 0x04) return separator < 0x04 ? -1 : 1;
    key.remove_prefix(context.size() + 1);
  }
  return key.compare(msgid);
}

// The translation bytes of the entry of that key: NUL-separated forms.
std::string_view FindEntry(const MessageCatalog& catalog, std::string_view context, std::string_view msgid) {
  // The value 0 is only there because lower_bound asks for one; the lambda ignores it and compares
  // with the captured context and msgid.
  const auto found =
      std::lower_bound(catalog.entries.begin(), catalog.entries.end(), 0, [&](const MessageCatalog::Entry& entry, int) {
        return CompareKey(Piece(catalog, entry.key, entry.keyLength), context, msgid) < 0;
      });
  // lower_bound gives the first key not below the wanted one, which may be a different key, hence
  // the second comparison. Of duplicate keys the first is used.
  if (found == catalog.entries.end() || CompareKey(Piece(catalog, found->key, found->keyLength), context, msgid) != 0) {
    return std::string_view();
  }
  return Piece(catalog, found->translation, found->translationLength);
}

// Without a NUL, find gives npos and substr keeps the whole string.
std::string_view FirstForm(std::string_view forms) { return forms.substr(0, forms.find('\0')); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the header names no character set or one the program reads as
// it is: UTF-8, or ASCII, which is a part of it.
bool CharacterSetIsUtf8(std::string_view header) {
  // The label must be in lower case; only the value after it is matched regardless of case.
  const std::size_t at = header.find("charset=");
  if (at == std::string_view::npos) return true;
  std::string name;
  for (std::size_t i = at + 8; i < header.size() && !IsHeaderSpace(header[i]) && header[i] != ';'; ++i) {
    name.push_back(AsciiLower(header[i]));
  }
  return name.empty() || name == "utf-8" || name == "utf8" || name == "ascii" || name == "us-ascii" ||
         name == "ansi_x3.4-1968";
}

}  // namespace

std::optional<MessageCatalog> ReadMessageCatalog(std::string_view bytes) {
  // Covers the words read below, the last of which starts at byte 16.
  if (bytes.size() < kCatalogHeaderSize) return std::nullopt;
  bool bigEndian = false;
  if (Word(bytes, 0, false) != kCatalogMagic) {
    if (Word(bytes, 0, true) != kCatalogMagic) return std::nullopt;
    bigEndian = true;
  }
  // Revisions 0 and 1 share the tables read here (1 adds strings for
  // system-dependent formats, which the program's catalogs do not have).
  if (Word(bytes, 4, bigEndian) >> 16 > 1) return std::nullopt;
  // Held in 64 bits so that count * 8 cannot wrap: 0x20000000 entries would come to 0 in 32 bits
  // and pass the check.
  const std::uint64_t count = Word(bytes, 8, bigEndian);
  const std::uint64_t originals = Word(bytes, 12, bigEndian);
  const std::uint64_t translations = Word(bytes, 16, bigEndian);
  // This also keeps the reserve below in proportion to the input, as each entry needs eight bytes
  // of table.
  if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size()) return std::nullopt;

  MessageCatalog catalog;
  // Entries hold offsets rather than pointers, so they stay right when the catalog is moved or
  // copied.
  catalog.bytes.assign(bytes);
  catalog.entries.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    MessageCatalog::Entry entry;
    std::uint32_t originalLength = 0;
    if (!ReadString(bytes, static_cast<std::size_t>(originals + i * 8), bigEndian, entry.key, originalLength) ||
        !ReadString(bytes, static_cast<std::size_t>(translations + i * 8), bigEndian, entry.translation,
                    entry.translationLength)) {
      return std::nullopt;
    }
    // Only the key is cut at its NUL: "file\0files" has length 10 and keyLength 4. The translation
    // keeps its full length, because FindPluralTranslation needs the later forms.
    entry.keyLength = static_cast<std::uint32_t>(FirstForm(bytes.substr(entry.key, originalLength)).size());
    catalog.entries.push_back(entry);
  }
  // msgfmt writes them sorted; a catalog from elsewhere may not be.
  const auto byKey = [&](const MessageCatalog::Entry& a, const MessageCatalog::Entry& b) {
    return Piece(catalog, a.key, a.keyLength) < Piece(catalog, b.key, b.keyLength);
  };
  if (!std::is_sorted(catalog.entries.begin(), catalog.entries.end(), byKey)) {
    // Stable, so that of equal keys the one first in the file stays first and is the one found.
    std::stable_sort(catalog.entries.begin(), catalog.entries.end(), byKey);
  }
  // Needs the entries sorted. A catalog without this entry gives an empty header, which passes the
  // character set test and yields the default plural rule.
  const std::string_view header = FindEntry(catalog, {}, {});
  if (!CharacterSetIsUtf8(header)) return std::nullopt;
  catalog.plural = PluralRuleOfHeader(header);
  return catalog;
}

std::string_view FindTranslation(const MessageCatalog& catalog, std::string_view context, std::string_view msgid) {
  return FirstForm(FindEntry(catalog, context, msgid));
}

std::string_view FindPluralTranslation(const MessageCatalog& catalog, std::string_view context, std::string_view msgid,
                                       std::uint64_t count) {
  const std::string_view all = FindEntry(catalog, context, msgid);
  std::string_view forms = all;
  // Each round drops one form: index 2 of "a\0b\0c" drops "a" and "b" and leaves "c". A huge index
  // costs no more rounds than there are forms, since the loop returns when they run out.
  for (std::uint64_t index = PluralFormIndex(catalog.plural, count); index > 0; --index) {
    const std::size_t end = forms.find('\0');
    // Fewer forms than the rule counts: the first, as gettext gives it.
    if (end == std::string_view::npos || end + 1 == forms.size()) return FirstForm(all);
    forms.remove_prefix(end + 1);
  }
  return FirstForm(forms);
}

}  // namespace quillbox
