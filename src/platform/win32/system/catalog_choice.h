// Which of the program's catalogs serves a user's languages on Windows.
#pragma once

#include <vector>

#include "text/text.h"

namespace quillbox::win32 {

// The catalog of `shipped` ("de", "pt_BR", "en@pseudo") for the first of
// `wanted` that has one, in the user's order of preference. A wanted name is
// Windows' ("de-AT", "zh-Hant-TW") or a catalog's ("pt_BR", "de_DE.UTF-8");
// it finds the catalog of its language and region, else of its language
// alone, else the only catalog of its language in another region (pt-PT
// finds pt_BR), never one of another script (zh-TW is written in
// Traditional characters, zh_CN in Simplified ones). English, wanted before
// any language that has a catalog, is the program's own texts: empty, as
// when no wanted language has a catalog.
Text ChooseCatalog(const std::vector<Text>& wanted, const std::vector<Text>& shipped);

// A catalog's name as the build gives it ("pt_BR", "en@pseudo") from any
// case of it ("PT_BR", as resource names come back).
Text CatalogName(TextView name);

}  // namespace quillbox::win32
