// The start's marks in an ordinary build: nothing.
#include "platform/win32/start_marks.h"

namespace quillbox::win32 {

void StartMark(const char*) {}

}  // namespace quillbox::win32
