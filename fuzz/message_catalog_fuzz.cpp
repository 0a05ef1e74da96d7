// Any bytes as a compiled catalog, and as a catalog's header: the reader
// refuses what does not hold together and never reads outside the bytes;
// what it accepts answers every lookup with a text inside the catalog, and
// every plural rule gives an index below its count of forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "text/message_catalog.h"

namespace {

bool Inside(std::string_view part, std::string_view whole) {
  if (part.empty()) return true;
  const auto begin = reinterpret_cast<std::uintptr_t>(whole.data());
  const auto at = reinterpret_cast<std::uintptr_t>(part.data());
  return at >= begin && at + part.size() <= begin + whole.size();
}

void CheckRule(const quillbox::PluralRule& rule) {
  for (const std::uint64_t n : {0ull, 1ull, 2ull, 5ull, 11ull, 21ull, 101ull, 1000000ull, ~0ull}) {
    const std::uint64_t index = quillbox::PluralFormIndex(rule, n);
    if (rule.forms > 0 ? index >= rule.forms : index != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRule(quillbox::PluralRuleOfHeader(bytes));

  const std::optional<quillbox::MessageCatalog> catalog = quillbox::ReadMessageCatalog(bytes);
  if (!catalog) return 0;
  CheckRule(catalog->plural);
  const std::string_view whole(catalog->bytes);
  const auto firstForm = [](std::string_view forms) { return forms.substr(0, forms.find('\0')); };
  std::string_view previousKey;
  std::string_view expected;
  for (std::size_t i = 0; i < catalog->entries.size(); ++i) {
    const quillbox::MessageCatalog::Entry& entry = catalog->entries[i];
    const std::string_view key = whole.substr(entry.key, entry.keyLength);
    if (i > 0 && key < previousKey) std::abort();  // kept sorted
    // Of equal keys, the first entry is the one found.
    if (i == 0 || key != previousKey) expected = firstForm(whole.substr(entry.translation, entry.translationLength));
    previousKey = key;
    const std::string_view found = quillbox::FindTranslation(*catalog, {}, key);
    if (found != expected || !Inside(found, whole)) std::abort();
    for (const std::uint64_t n : {0ull, 1ull, 3ull, 12ull, 1000ull}) {
      if (!Inside(quillbox::FindPluralTranslation(*catalog, {}, key, n), whole)) std::abort();
    }
    // "context\x04msgid" is found by its two parts as well.
    const std::size_t separator = key.find('\x04');
    if (separator != key.npos && separator > 0 &&
        quillbox::FindTranslation(*catalog, key.substr(0, separator), key.substr(separator + 1)) != found) {
      std::abort();
    }
  }
  return 0;
}
