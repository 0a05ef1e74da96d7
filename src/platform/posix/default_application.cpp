/*
 * Turns a path into a URI, has GIO launch the default application for it, and sorts a failed
 * launch into cancelled or failed.
 */
#include "platform/posix/default_application.h"

#include <gio/gio.h>

#include "platform/posix/handles.h"

namespace quillbox::sys::posix {

std::string UriOf(const std::string& path) {
  const GObjectRef<GFile> file(g_file_new_for_path(path.c_str()));
  const GlibText uri(g_file_get_uri(file.get()));
  return uri ? std::string(uri.get()) : std::string();
}

StartOutcome OpenWithDefaultApplication(const std::string& path) {
  const std::string uri = UriOf(path);
  if (uri.empty()) return StartOutcome::kFailed;
  GlibError error;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out())) return StartOutcome::kStarted;
  return StartOutcomeOfLaunchError(error.get());
}

StartOutcome StartOutcomeOfLaunchError(const GError* error) {
  // Domain and code must both match, so the same number from another error domain is a plain
  // failure, as is a null error.
  const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  return cancelled ? StartOutcome::kCancelled : StartOutcome::kFailed;
}

}  // namespace quillbox::sys::posix
