// The event loop and the dispatch of commands.
#pragma once

#include "frame/program.h"
#include "platform/toolkit.h"

namespace quillbox {

// Waits for and handles events until QuitReason is not 0.
void RunEventLoop(Program& program);
// One turn of the loop for one event: its command, the dispatch, and the
// pending UpdateAction.
void HandleEvent(Program& program, const toolkit::Event& event);
void DispatchCommand(Program& program, int command);
// Whether the mouse cursor lies inside the gadget's screen rectangle.
bool CursorOverGadget(int gadget);

}  // namespace quillbox
