// Start-up, the single-instance rule and shutdown.
#pragma once

#include "frame/program.h"

namespace quillbox {

// The whole run: start-up, the event loop, shutdown. Returns the process exit
// code: 0, or 1 when no window could be shown at all or the running window
// refused this start's paths.
int RunQuillbox(StartInfo start);
// The same on a program object the caller keeps (its `start` filled in), so
// that the state can be looked at afterwards.
int RunQuillbox(Program& program);

// The start-up sequence, up to the event loop. False when this start ends at
// once (another instance runs, or the window cannot be opened); only a start
// that becomes the window initialises the toolkit.
bool StartUp(Program& program);
// Writes the state back, saves the settings and releases what the toolkit holds.
void ShutDown(Program& program);
void ReleaseResources(Program& program);

}  // namespace quillbox
