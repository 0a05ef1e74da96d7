/*
 * Takes paths and names apart purely as text, without asking the file system whether anything
 * exists. The functions do not depend on each other, and both "\" and "/" count as separators on
 * every platform.
 */
#include "text/file_names.h"

namespace quillbox {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

TextView WithoutLeadingQuote(TextView path) {
  if (!path.empty() && path.front() == u'"') path.remove_prefix(1);
  return path;
}

}  // namespace

Text FolderPart(TextView path) {
  path = WithoutLeadingQuote(path);
  std::size_t end = 0;  // one past the last separator
  for (std::size_t i = 0; i < path.size() && path[i] != u'|'; ++i) {
    if (IsSeparator(path[i])) end = i + 1;
  }
  return Text(path.substr(0, end));
}

Text FilePart(TextView path) {
  path = WithoutLeadingQuote(path);
  const std::size_t separator = path.find_last_of(u"\\/");
  if (separator != TextView::npos) path.remove_prefix(separator + 1);
  // Without a quote find gives npos, and substr then takes everything to the end.
  return Text(path.substr(0, path.find(u'"')));
}

Text Extension(TextView path) {
  const std::size_t dot = path.rfind(u'.');
  if (dot == TextView::npos) return Text();
  TextView after = path.substr(dot + 1);
  // Rejects a dot that belongs to a folder: a.b\c has no extension.
  if (after.find_first_of(u"\\/") != TextView::npos) return Text();
  return Text(after.substr(0, after.find(u'"')));
}

bool IsAcceptableName(TextView name) {
  if (name.empty()) return false;
  for (char16_t c : name) {
    if (c < 32) return false;
    if (TextView(u"\"\\/:*?<>|").find(c) != TextView::npos) return false;
  }
  return true;
}

Text TrimSpaces(TextView text) {
  const std::size_t first = text.find_first_not_of(u' ');
  // Text of spaces alone must leave here, because substr throws when it starts at npos.
  if (first == TextView::npos) return Text();
  const std::size_t last = text.find_last_not_of(u' ');
  return Text(text.substr(first, last - first + 1));
}

}  // namespace quillbox
