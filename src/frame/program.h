// The program object: every program-wide value, owned by its subsystem and
// reached through here, so that a test can build a fresh program, run a
// start-up, feed events and look at the result.
#pragma once

#include <vector>

#include "archive/archive_state.h"
#include "settings/settings_store.h"
#include "text/text.h"
#include "window/window_state.h"

namespace quillbox {

// What the process was started with, gathered by the platform's entry point.
struct StartInfo {
  Text programFile;               // the executable's full file name
  bool hasCommandLineText = false;
  Text commandLineText;           // Windows: the whole command line, split by the program's own rule
  std::vector<Text> arguments;    // POSIX: the arguments as given, the program's path first
};

enum QuitReasons : int { kRunning = 0, kQuitAfterAction = 7, kQuitByClose = 8 };

struct FrameState {
  Text ProgramFolder;
  Text StartDirectory;  // the current directory the program was started in
  int CommandNumber = 0;
  int ChangeEvent = 0;
  int ActionUpdatePending = 0;
  int QuitReason = kRunning;
  Text PathBuffer;  // a dropped or browsed path, kept whole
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
