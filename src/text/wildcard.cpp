#include "text/wildcard.h"

namespace quillbox {

bool MatchesWildcard(TextView pattern, TextView name) {
  std::size_t p = 0;
  std::size_t n = 0;
  // Where to resume after the last "*": the pattern just past it, and the
  // name position that star has swallowed up to.
  std::size_t starAt = TextView::npos;
  std::size_t swallowedTo = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && pattern[p] == name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starAt = ++p;
      swallowedTo = n;
    } else if (starAt != TextView::npos) {
      p = starAt;
      n = ++swallowedTo;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace quillbox
