// Hidden programs with captured output, shared by the runner and the watched
// programs of system.h. Private to platform/posix.
#pragma once

#include <string>
#include <vector>

#include "platform/system.h"

namespace quillbox::sys::posix {

// Starts `executable` with `arguments` (its own name first) in `folder` (empty:
// the current directory), standard input from /dev/null and both outputs
// into pipes, as the leader of a process group of its own so that stopping it
// reaches everything it started, and killed by the system should this
// program end first, however it ends. 0 when it could not be started.
// A descriptor in `input` becomes its standard input instead, one in
// `output` its standard output (which is then not captured); both stay the
// caller's to close.
// The run's `variables` are put into its environment.
ProcessId SpawnWatched(const std::string& executable, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::vector<TemplateVariable>& variables = {}, int input = -1,
                       int output = -1);

}  // namespace quillbox::sys::posix
