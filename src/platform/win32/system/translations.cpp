// The user's language on Windows. Until the catalogs are built into the
// program, every text is the English one.
#include "platform/system.h"

namespace quillbox::sys {

void UseLanguage(const Text&) {}

Text CurrentLanguage() { return Text(); }

Text LookUpTranslation(const char*, const char* english, const char* englishPlural, std::int64_t count) {
  return TextFromUtf8(englishPlural != nullptr && count != 1 ? englishPlural : english);
}

}  // namespace quillbox::sys
