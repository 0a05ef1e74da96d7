// Faults made on purpose in the disk steps of sys::ReplaceFileAtomically, for
// its tests: the system layer's own steps are swapped for failing ones.
#pragma once

#include <cstdint>

namespace quillbox::testing {

// With failAfterBytes of 0 or more, every write beyond that many bytes fails
// (after writing that many); failRename makes the final rename fail;
// noFileBeside acts as a folder where no file can be made. All off restores
// the system's own steps.
struct WriteFaults {
  std::int64_t failAfterBytes = -1;
  bool failRename = false;
  bool noFileBeside = false;
};
void SetWriteFaults(const WriteFaults& faults);

}  // namespace quillbox::testing
