// Texts the user reads, in the user's language.
//
// Every text is written in English where it is defined and marked with one of
// the functions below, which xgettext knows by name (po/CMakeLists.txt), so
// the catalogs in po/ hold it. Without a catalog for the user's language, or
// without an entry in it, the English text is the result: in English every
// text is exactly as written here. Patterns take their values through
// `FormatText` with C's placeholders (%s, %d, and %1$s... where a language
// needs another order), which msgfmt --check compares between a text and its
// translation.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "text/text.h"

namespace quillbox {

// `english` is UTF-8.
Text Tr(const char* english);
// The form for `count`: `english` for one and `englishPlural` for any other
// number in English; in other languages the catalog's own rule picks.
Text TrPlural(const char* english, const char* englishPlural, std::int64_t count);
// A text that needs a context to be translated well (a lone word used in two
// senses): the context is a note to translators, never shown.
Text TrIn(const char* context, const char* english);

// Marks a text kept in a table for the catalog; it is translated where it is
// shown, with Tr.
constexpr const char* Marked(const char* english) { return english; }

// `pattern` with each placeholder replaced: %s and %d take the next value,
// %N$s and %N$d the N-th (from 1), %% is a percent sign. A placeholder
// without a value is left out; any other % stands as it is.
Text FormatText(TextView pattern, std::initializer_list<TextView> values);

}  // namespace quillbox
