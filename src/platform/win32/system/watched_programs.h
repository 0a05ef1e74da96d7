// Hidden programs with captured output, shared by the runner and the watched
// programs of system.h. Private to platform/win32.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/system.h"

namespace quillbox::win32 {

// Starts the command line hidden and without a console window, standard input
// from NUL and both outputs into pipes, inside a job object so that stopping
// it reaches everything it started. 0 when it could not be started.
// An inheritable handle in `input` becomes its standard input instead, one in
// `output` its standard output (which is then not captured); both stay the
// caller's to close.
// The run's `variables` are put into its environment.
sys::ProcessId SpawnWatched(const std::wstring& commandLine, const std::wstring& folder,
                            const std::vector<sys::TemplateVariable>& variables = {}, void* input = nullptr,
                            void* output = nullptr);

// The one CreateProcessW of the program: the command line in `folder` (empty:
// the current one), the program's environment with `variables` over it, and
// `flags` beyond CREATE_UNICODE_ENVIRONMENT; `inheritHandles` for the
// standard handles in `startup`. False when it could not be started.
bool StartChild(const std::wstring& commandLine, const std::wstring& folder,
                const std::vector<sys::TemplateVariable>& variables, DWORD flags, bool inheritHandles,
                STARTUPINFOW& startup, PROCESS_INFORMATION& started);

}  // namespace quillbox::win32
