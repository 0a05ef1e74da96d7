// What the process was started with, and the parameters it names: the one
// piece of the archive job that a later start needs before it knows whether
// it becomes the window, so it stands alone (the Linux launcher links it
// without the rest of the program).
#pragma once

#include "text/text.h"
#include "text/text_list.h"

namespace quillbox {

// What the process was started with, gathered by the platform's entry point.
struct StartInfo {
  Text programFile;  // the executable's full file name
  bool hasCommandLineText = false;
  Text commandLineText;  // Windows: the whole command line, split by the program's own rule
  TextList arguments;    // POSIX: the arguments as given, the program's path first
};

// The parameters of this start: the command line without the program's path.
TextList StartParameters(const StartInfo& start);
// The same, taken out of the start information instead of copied.
TextList TakeStartParameters(StartInfo& start);
// Whether this start has parameters, without copying them.
bool HasStartParameters(const StartInfo& start);

}  // namespace quillbox
