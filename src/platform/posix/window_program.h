// The Linux program is two programs. `quillbox`, the launcher (main.cpp), is
// linked with the C library and the C++ runtime only: it answers --help and
// --version, and a later start hands its paths to the running window from it
// and ends, without the dynamic loader ever mapping GTK's seventy-odd
// libraries, which is most of what a GTK program's start costs. A start that
// gets the instance lock executes the window program `quillbox-window`
// (window_main.cpp: the core, this layer, GTK and GIO) in its place: the same
// process, the lock's descriptors and a file of the start's arguments left
// open across, named to the window program in one environment variable that
// it takes out of its environment at once.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::sys::posix {

inline constexpr char kWindowProgramName[] = "quillbox-window";
inline constexpr char kWindowStartVariable[] = "QUILLBOX_WINDOW_START";

// The instance lock this process holds; -1 for a descriptor not held.
struct HeldInstance {
  std::string lockPath;  // the lock file, held through lockDescriptor
  int lockDescriptor = -1;
  std::string listeningAt;  // the socket's path, or its name after a NUL
  int listener = -1;
};

// What the launcher hands to the window program.
struct WindowStart {
  HeldInstance held;
  std::string programFile;  // the launcher's own file: the program's folder is its folder
  // A file in memory holding the start's arguments, each ended by a NUL, the
  // program's own name first; -1 when they came as the exec's arguments.
  // The system charges every exec for each argument (tens of milliseconds
  // for a hundred thousand paths), and the start has paid once already.
  int arguments = -1;
};

// The variable's value, and back; false for anything that is not one.
std::string EncodeWindowStart(const WindowStart& start);
bool DecodeWindowStart(std::string_view text, WindowStart& start);

// What this process holds, forgotten here without closing the lock or the
// listener (the poller and the clock are closed: the adopter makes its own).
HeldInstance HandOffInstance();
// Takes over what the launcher handed off.
void AdoptInstance(HeldInstance held);

// From now on the program's file is `file` (ProgramFileName), not this
// executable's.
void SetProgramFile(const std::string& file);

}  // namespace quillbox::sys::posix
