// A later start: while another start holds the instance lock, this one hands
// its paths to that start's window. It needs neither the toolkit nor the
// window, so that the Linux launcher runs it without loading either.
#pragma once

#include "archive/start_info.h"

namespace quillbox {

// For a start that did not get the instance lock: hands the start's
// parameters (made absolute) to the running window, asking again while that
// window is busy or still starting. False when this start ends here: the
// window took them (or, for none, came forward), or it refused a request too
// large for it (then `exitCode` is 1 and the reason is told on the error
// output). True when the lock came free meanwhile: this start now holds it
// and becomes the window.
bool HandOverUntilLocked(const StartInfo& start, int& exitCode);

}  // namespace quillbox
