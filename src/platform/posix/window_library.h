// The Linux program is two files: the launcher `quillbox` (posix/main.cpp,
// linked with the C library and the C++ runtime only) and the window library
// libquillbox-window.so (the rest of the program with GTK and GIO). A later
// start hands its paths to the running window from the launcher alone and
// ends, without the dynamic loader ever mapping GTK's libraries; only a
// start that holds the instance lock loads the library and enters it here.
//
// The library carries copies of the launcher's own parts (the hand-over
// service among them), so the lock the launcher holds crosses over as plain
// values; the descriptors stay open (one process). Only C types cross: the
// two files each link a C++ runtime of their own.
#pragma once

#include <cstddef>
#include <string>

extern "C" {

// What holding the instance lock consists of; -1 for a descriptor not held.
struct QuillboxHeldInstance {
  const char* lockPath;  // the lock file, held through lockDescriptor
  std::size_t lockPathLength;
  int lockDescriptor;
  const char* listeningAt;  // the socket's path, or its name after a NUL
  std::size_t listeningAtLength;
  int listener;
  int poller;
  int clock;
};

struct QuillboxWindowStart {
  int argc;
  char** argv;
  QuillboxHeldInstance held;
};

// The library's one exported function (kWindowMainName): runs the program
// from start-up to shutdown and returns the process exit code.
using QuillboxWindowMain = int (*)(const QuillboxWindowStart* start);
}

namespace quillbox::sys::posix {

inline constexpr char kWindowLibraryName[] = "libquillbox-window.so";
inline constexpr char kWindowMainName[] = "quillbox_window_main";

// The instance lock this process holds, as one copy of the hand-over service
// gives it to the other.
struct HeldInstance {
  std::string lockPath;
  int lockDescriptor = -1;
  std::string listeningAt;
  int listener = -1;
  int poller = -1;
  int clock = -1;
};
// What this copy holds, forgotten here without closing anything: from now
// on the copy that adopts it owns it.
HeldInstance HandOffInstance();
// Takes over what another copy handed off.
void AdoptInstance(HeldInstance held);

}  // namespace quillbox::sys::posix
