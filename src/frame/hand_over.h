// One running window per display or session: a later start hands its paths
// to it, and the running window adds them to its packing list.
#pragma once

#include <vector>

#include "frame/program.h"

namespace quillbox {

// True when this start is to open its own window (it holds the instance
// lock); false when it ends here: its paths went to the running window, or a
// start without paths brought that window forward, or the window refused a
// request too large for it (then with exit code 1 and the reason told on the
// error output). While the running window is busy (packing, asking the user
// or ending), this waits; when it has ended, this start runs. Needs no
// toolkit: it runs before any display is opened.
bool BecomeRunningInstance(Program& program);

// For a start that holds the lock, once its toolkit is up: a window of the
// title whose program holds no lock cannot take paths (another program's, or
// an older copy's), so a start without paths just brings it forward (true:
// this start ends), and a start with paths opens its own so that none is lost.
bool RaiseUnlockedWindow(const Program& program);

// From now on later starts' paths go to TakeHandedOverPaths.
void AcceptLaterStarts(Program& program);

// The running window's side. "Taken" (true) only when the paths are in the
// list that will be packed: they join it, the count and the action follow,
// and the window comes to the front. A start without paths only brings the
// window forward, even while it packs. False (the start then waits and asks
// again) while packing, while a message box, requester or menu is up, and
// while ending.
bool TakeHandedOverPaths(Program& program, const std::vector<Text>& paths);

}  // namespace quillbox
