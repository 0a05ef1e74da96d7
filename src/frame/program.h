// The program object: every program-wide value, owned by its subsystem and
// reached through here, so that a test can build a fresh program, run a
// start-up, feed events and look at the result.
#pragma once

#include <vector>

#include "archive/archive_state.h"
#include "archive/packing_list.h"
#include "settings/settings_store.h"
#include "text/text.h"
#include "window/window_state.h"

namespace quillbox {

// Why the event loop ends: 7 and 8 are the numbers the program has always
// given a successful action and a close request or Escape.
enum class QuitReasons { kRunning = 0, kQuitAfterAction = 7, kQuitByClose = 8 };

struct FrameState {
  Text ProgramFolder;
  Text StartDirectory;  // the current directory the program was started in
  int CommandNumber = 0;
  bool ChangeEvent = false;  // the last gadget event was of a change kind
  QuitReasons QuitReason = QuitReasons::kRunning;
  int ExitCode = 0;             // 1 when no window could be shown at all
  bool toolkitStarted = false;  // a start that handed its paths over never starts it
};

struct Program {
  StartInfo start;
  FrameState frame;
  SettingsStore settings;
  ArchiveState archive;
  WindowState window;
  PlacesState places;
  ViewerState viewer;
};

}  // namespace quillbox
