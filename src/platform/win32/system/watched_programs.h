// Hidden programs with captured output, shared by the runner and the watched
// programs of system.h. Private to platform/win32.
#pragma once

#include <string>

#include "platform/system.h"

namespace quillbox::win32 {

// Starts the command line hidden and without a console window, standard input
// from NUL and both outputs into pipes, inside a job object so that stopping
// it reaches everything it started. 0 when it could not be started.
// An inheritable handle in `input` becomes its standard input instead, one in
// `output` its standard output (which is then not captured); both stay the
// caller's to close.
sys::ProcessId SpawnWatched(const std::wstring& commandLine, const std::wstring& folder, void* input = nullptr,
                            void* output = nullptr);

}  // namespace quillbox::win32
