#include "frame/hand_over.h"

#include "archive/packing_list.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "window/main_window.h"
#include "window/name_action.h"
#include "window/packer_display.h"

namespace quillbox {
namespace {

// How long a start waits before asking a busy or still starting window again.
constexpr int kAskAgainMilliseconds = 50;

// A relative path means the folder this start was made in; the running
// window was started elsewhere.
std::vector<Text> AbsolutePaths(const TextList& paths) {
  std::vector<Text> absolute;
  absolute.reserve(paths.size());
  for (TextView path : paths) absolute.push_back(sys::AbsolutePath(Text(path)));
  return absolute;
}

bool RaiseWindowOfTitle() {
  const toolkit::WindowHandle running = toolkit::FindTopLevelWindow(kMainWindowTitle);
  if (running == 0) return false;
  toolkit::RestoreAndRaise(running);
  return true;
}

}  // namespace

bool BecomeRunningInstance(Program& program) {
  // Made only for a running window to take: the first start, which may carry
  // a hundred thousand paths, does not copy them here.
  std::vector<Text> paths;
  bool pathsMade = false;
  while (!sys::AcquireInstanceLock()) {
    if (!pathsMade) paths = AbsolutePaths(StartParameters(program.start));
    pathsMade = true;
    if (toolkit::HandOverToRunningWindow(paths) == toolkit::HandOverResult::kTaken) return false;
    sys::Pause(kAskAgainMilliseconds);
  }
  // A window of the title whose program holds no lock cannot take paths
  // (another program's, or an older copy's): a start without paths just
  // brings it forward, a start with paths opens its own so that none is lost.
  return !(!HasStartParameters(program.start) && RaiseWindowOfTitle());
}

void AcceptLaterStarts(Program& program) {
  toolkit::AcceptHandOvers(
      [](void* context, const std::vector<Text>& paths) {
        return TakeHandedOverPaths(*static_cast<Program*>(context), paths);
      },
      &program);
}

bool TakeHandedOverPaths(Program& program, const std::vector<Text>& paths) {
  // While 7-Zip reads the list it must not change; the later start waits.
  if (program.frame.QuitReason != kRunning || !program.window.open || program.archive.packing) return false;
  AppendToPackingList(program.archive, paths);
  toolkit::SetGadgetText(PackCountLabel, program.archive.packCountLabel);
  // The packer display's colour and the action's " && add" follow the count.
  UpdatePackerDisplay(program.archive, program.window);
  UpdateAction(program.window, program.places, program.archive.PackCount, program.archive.onePerItem,
               program.archive.packCountLabel);
  toolkit::RaiseMainWindow();
  return true;
}

}  // namespace quillbox
