// The desktop's default application for a file or folder (GIO), as xdg-open
// finds it. Apart from common.h, so that what a later start links needs no GIO.
#pragma once

#include <glib.h>

#include <string>

#include "platform/system.h"

namespace quillbox::sys::posix {

// The file: URI of a path (a relative one taken against the current
// directory); empty when it has none.
std::string UriOf(const std::string& path);
// Hands the file or folder to the desktop's default application for its
// type, as xdg-open does.
StartOutcome OpenWithDefaultApplication(const std::string& path);
// What a launch that failed with `error` was: cancelled (G_IO_ERROR_CANCELLED,
// as when the user closes the application chooser) or a failure.
StartOutcome StartOutcomeOfLaunchError(const GError* error);

}  // namespace quillbox::sys::posix
