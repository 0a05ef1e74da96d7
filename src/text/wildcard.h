// The wildcard rule of folder listings.
#pragma once

#include "text/text.h"

namespace quillbox {

// Whether `name` matches `pattern` as a whole: "*" stands for any run of
// characters (also none), "?" for exactly one, every other character for
// itself. Characters are compared as they stand; a caller that wants case not
// to count lower-cases both first.
bool MatchesWildcard(TextView pattern, TextView name);

}  // namespace quillbox
