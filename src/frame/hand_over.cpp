#include "frame/hand_over.h"

#include <cstdio>

#include "archive/packing_list.h"
#include "platform/hand_over.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "window/main_window.h"
#include "window/name_action.h"
#include "window/pack_options_row.h"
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

}  // namespace

bool BecomeRunningInstance(Program& program) {
  // Made only for a running window to take: the first start, which may carry
  // a hundred thousand paths, does not copy them here.
  std::vector<Text> paths;
  bool pathsMade = false;
  while (!sys::AcquireInstanceLock()) {
    if (!pathsMade) paths = AbsolutePaths(StartParameters(program.start));
    pathsMade = true;
    switch (sys::HandOverToRunningWindow(paths)) {
      case sys::HandOverResult::kTaken: return false;
      case sys::HandOverResult::kRefused:
        std::fputs("quillbox: too many paths to add to the open window at once\n", stderr);
        program.frame.ExitCode = 1;
        return false;
      case sys::HandOverResult::kBusy: break;
    }
    sys::Pause(kAskAgainMilliseconds);
  }
  return true;
}

bool RaiseUnlockedWindow(const Program& program) {
  if (HasStartParameters(program.start)) return false;
  const toolkit::WindowHandle running = toolkit::FindTopLevelWindow(kMainWindowTitle);
  if (running == 0) return false;
  toolkit::RestoreAndRaise(running);
  return true;
}

void AcceptLaterStarts(Program& program) {
  sys::AcceptHandOvers(
      [](void* context, const std::vector<Text>& paths) {
        return TakeHandedOverPaths(*static_cast<Program*>(context), paths);
      },
      &program);
}

bool TakeHandedOverPaths(Program& program, const std::vector<Text>& paths) {
  if (program.frame.QuitReason != QuitReasons::kRunning || !program.window.open) return false;
  if (paths.empty()) {
    toolkit::RaiseMainWindow();
    return true;
  }
  // While 7-Zip reads the list it must not change; while the user is asked,
  // what follows the answer (an archive opened and the window ended, say)
  // must not lose the paths: the later start waits.
  if (program.archive.packing || toolkit::IsAskingTheUser()) return false;
  AppendToPackingList(program.archive, paths);
  toolkit::SetGadgetText(PackCountLabel, ShownCountLabel(program.archive));
  // The packer's colour, the pack options and the action's " && add" follow
  // the count; the packer itself is not looked for again.
  ShowPackerCount(program.archive);
  UpdatePackOptionsRow(program.archive, program.window);
  UpdateAction(program.window, program.places, program.archive.PackCount, program.archive.onePerItem,
               ShownCountLabel(program.archive));
  toolkit::RaiseMainWindow();
  return true;
}

}  // namespace quillbox
