// One running window per display or session: a later start hands its paths
// to it, and the running window adds them to its packing list.
#pragma once

#include <vector>

#include "frame/program.h"

namespace quillbox {

// True when this start is to open its own window (it holds the instance
// lock); false when its paths went to the running window, or a start without
// paths brought a running window forward. While the running window is busy
// packing or ending, this waits; when it has ended, this start runs.
bool BecomeRunningInstance(Program& program);

// From now on later starts' paths go to TakeHandedOverPaths.
void AcceptLaterStarts(Program& program);

// The running window's side: a later start's paths join the packing list,
// the count follows, and the window comes to the front. False (the start then
// waits and asks again) while packing or ending.
bool TakeHandedOverPaths(Program& program, const std::vector<Text>& paths);

}  // namespace quillbox
