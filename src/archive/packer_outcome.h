// What a finished 7-Zip run says about how it went, told from its exit code
// and its error lines, and the plain words that tell the user: the cause and,
// where there is one, the remedy. 7-Zip's own lines stay for the details.
#pragma once

#include <string_view>
#include <vector>

#include "platform/system.h"
#include "text/text.h"

namespace quillbox {

enum class PackerOutcome {
  kPacked,           // everything went in
  kItemsLeftOut,     // an archive was made, but some items could not be read
  kNothingRead,      // no item could be read, so no archive was made
  kPlaceForbidden,   // the user may not write in the place
  kPlaceReadOnly,    // the place is on a read-only file system
  kPlaceMissing,     // the place is not there
  kPlaceUnwritable,  // the place is there but takes no file (for any other reason)
  kDiskFull,         // no room for the archive: the disk is full or the file too large for it
  kNotOfItsType,     // a file of the archive's name is there but is no archive of that type
  kWrongPassword,    // the archive there is protected and the password given does not open it
  kNeedsPassword,    // the archive there is protected and no password was given
  kCommandLine,      // 7-Zip refused its command line (a template of the user's own)
  kOutOfMemory,
  kStopped,     // it ended without finishing: killed, or it broke off
  kOtherError,  // none of the above; its own words say what
};

struct PackerReading {
  PackerOutcome outcome = PackerOutcome::kOtherError;
  // The items 7-Zip could not read, as it named them, each once, in its order.
  std::vector<Text> items;
};

// Reads 7-Zip's end: how it exited, what it wrote to its standard and its
// error output. `archiveMade`: an archive file is there after the run;
// `placeExists`: the folder the archive was to go in is there.
PackerReading ReadPackerEnd(const sys::RunResult& end, std::string_view output, std::string_view errors,
                            bool archiveMade, bool placeExists);

// The one sentence that tells the user what happened and what to do, for a
// run into `archivePath`. Empty for kPacked.
Text PlainWords(const PackerReading& reading, const Text& archivePath);

// The same for a place in which the empty archive could not be created.
Text CannotCreateWords(const Text& archivePath);

}  // namespace quillbox
