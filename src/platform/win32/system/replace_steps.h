// The steps of ReplaceFileAtomically that touch the disk, reached through
// pointers so that the tests can make a full disk, a failed rename or a
// folder that refuses new files happen on purpose. Private to win32/system.
#pragma once

#include <windows.h>

#include <string_view>

#include "text/text.h"

namespace quillbox::win32 {

struct ReplaceSteps {
  // Creates the file beside for writing: its handle, or INVALID_HANDLE_VALUE
  // with the last error set.
  HANDLE (*createBeside)(const Text& beside);
  // Writes all of `bytes`; false on any error.
  bool (*write)(HANDLE file, std::string_view bytes);
  // Renames the file beside over the one at `path` (or to `path` where none
  // is yet); false when it could not.
  bool (*rename)(const Text& beside, const Text& path);
};

// The steps saves take: the system's own unless a test put others in.
ReplaceSteps& ReplaceFileSteps();

}  // namespace quillbox::win32
