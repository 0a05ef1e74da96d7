#include "frame/startup.h"

namespace quillbox {

int RunQuillbox(const StartInfo&) { return 0; }
bool StartUp(Program&) { return false; }
void ShutDown(Program&) {}
void ReleaseResources(Program&) {}

}  // namespace quillbox
