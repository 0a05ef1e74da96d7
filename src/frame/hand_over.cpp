#include "frame/hand_over.h"

#include "archive/packing_list.h"
#include "frame/later_start.h"
#include "platform/hand_over.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "window/main_window.h"
#include "window/name_action.h"
#include "window/pack_options_row.h"
#include "window/packer_display.h"

namespace quillbox {

bool BecomeRunningInstance(Program& program) {
  return sys::AcquireInstanceLock() || HandOverUntilLocked(program.start, program.frame.ExitCode);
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
