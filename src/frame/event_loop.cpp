#include "frame/event_loop.h"

namespace quillbox {

void RunEventLoop(Program&) {}
void HandleEvent(Program&, const toolkit::Event&) {}
void DispatchCommand(Program&, int) {}
bool CursorOverGadget(int) { return false; }

}  // namespace quillbox
