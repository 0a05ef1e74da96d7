// The path rules of the system the program runs on, as a value: its
// separator, whether a backslash divides a path too, whether names may hold
// "*" and "?", whether it has drives. Every rule of the program for dividing
// and joining paths is here, so the rest asks these functions and compares
// no separators itself.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace quillbox {

struct PathRules {
  char16_t separator = u'\\';       // what the program appends to a folder
  bool backslashSeparates = true;   // Windows: "\" and "/" both divide; POSIX: only "/"
  bool namesHoldWildcards = false;  // POSIX: "*" and "?" are ordinary characters of a name
  bool drives = true;               // Windows: "C:" begins a path of its own
};
inline constexpr PathRules kWindowsPaths{u'\\', true, false, true};
inline constexpr PathRules kPosixPaths{u'/', false, true, false};

// Inline: a start with many items asks it of every character of every path.
inline bool IsSeparator(char16_t c, const PathRules& rules) {
  return c == u'/' || (rules.backslashSeparates && c == u'\\');
}
// True when the path does not depend on the current directory: it starts
// with a separator (POSIX's root; on Windows the current drive's root or a
// share's "\\"), or with a drive, a colon and a separator.
bool IsAbsolutePath(TextView path, const PathRules& rules);
// Where the last separator is; npos when there is none.
std::size_t LastSeparator(TextView path, const PathRules& rules);
// The folder with a separator at its end: one is added when it has none (an
// empty folder becomes the separator alone).
Text WithTrailingSeparator(TextView folder, const PathRules& rules);
// A path of this system divided at its last separator: the folder, that
// separator included (empty when there is none), and the name after it.
Text FolderOfPath(TextView path, const PathRules& rules);
Text NameOfPath(TextView path, const PathRules& rules);

}  // namespace quillbox
