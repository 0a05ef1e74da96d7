// Marks along the start of the window, to see where its time goes: with
// QUILLBOX_START_MARKS=ON each mark is a debug string, which Wine prints with
// its time on the +debugstr channel (bench/wine_startup_trace.sh reads them);
// in every other build a mark does nothing.
#pragma once

namespace quillbox::win32 {

void StartMark(const char* what);

}  // namespace quillbox::win32
