// The steps of ReplaceFileAtomically that touch the disk, reached through
// pointers so that the tests can make a full disk, a failed rename or a
// folder that refuses new files happen on purpose. Private to platform/posix.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::sys::posix {

struct ReplaceSteps {
  // Creates the temporary file of a save beside the file `name` in the open
  // folder `folder` (`locked`: under LockForUpdate's lock), its name (in
  // that folder) in `temporary`: its descriptor, or -1 with errno set.
  int (*createBeside)(int folder, const std::string& name, bool locked, std::string& temporary);
  // Writes all of `bytes`; false with errno set.
  bool (*write)(int fd, std::string_view bytes);
  // As renameat(2) within `folder`: 0 when `from` now stands at `to`.
  int (*rename)(int folder, const char* from, const char* to);
};

// The steps saves take: the system's own unless a test put others in.
ReplaceSteps& ReplaceFileSteps();

}  // namespace quillbox::sys::posix
