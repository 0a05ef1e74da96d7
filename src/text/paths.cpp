/*
 * Divides and joins paths by the rules the caller passes in. FolderOfPath and NameOfPath both cut
 * at LastSeparator, so under the same rules their results joined give the path back.
 */
#include "text/paths.h"

namespace quillbox {

bool IsAbsolutePath(TextView path, const PathRules& rules) {
  if (path.empty()) return false;
  if (IsSeparator(path[0], rules)) return true;
  // "C:name" is not absolute: it depends on the drive's current directory.
  return rules.drives && path.size() >= 3 && path[1] == u':' && IsSeparator(path[2], rules);
}

std::size_t LastSeparator(TextView path, const PathRules& rules) {
  // Counts one ahead, so the unsigned index never drops below zero.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1], rules)) return i - 1;
  }
  return TextView::npos;
}

Text WithTrailingSeparator(TextView folder, const PathRules& rules) {
  Text joined(folder);
  if (joined.empty() || joined.back() != rules.separator) joined += rules.separator;
  return joined;
}

Text FolderOfPath(TextView path, const PathRules& rules) {
  const std::size_t last = LastSeparator(path, rules);
  return last == TextView::npos ? Text() : Text(path.substr(0, last + 1));
}

Text NameOfPath(TextView path, const PathRules& rules) {
  const std::size_t last = LastSeparator(path, rules);
  return Text(last == TextView::npos ? path : path.substr(last + 1));
}

}  // namespace quillbox
