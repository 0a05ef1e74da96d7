// Helpers that several POSIX system services share.
#pragma once

#include <string>
#include <string_view>

#include "archive/start_info.h"
#include "platform/system.h"
#include "text/text.h"

namespace quillbox::sys::posix {

// The variable's value; empty when it is unset.
std::string EnvironmentValue(const char* name);

// Writes all of `bytes` at the descriptor's position, retrying after
// interruptions; false on any error.
bool WriteAll(int fd, std::string_view bytes);

// The home folder without trailing slashes ($HOME, else the user's entry in
// the password database), so that "/.config" can follow it: the root folder
// becomes the empty text. False when there is none.
bool HomeFolder(std::string& home);

// The value a %NAME% reference stands for: the variable of that name without
// regard to case (an exact match first); "temp" is the private per-user
// folder, created on first use.
bool EnvironmentReference(TextView name, Text& value);

// The arguments as one block, each ended by its NUL, where they are: the
// system lays them out so, one after the other. Empty when they are laid
// out otherwise (or there are none), so that a caller copies them instead.
std::string_view ArgumentBlock(int argc, char** argv);

// What this process was started with: its executable and its arguments as
// given, kept byte for byte.
StartInfo StartInfoOf(int argc, char** argv);
// The same from the arguments in one block, each ended by a NUL.
StartInfo StartInfoOf(std::string_view arguments);

// The display the window is shown on, from DISPLAY (its screen number
// dropped) or else WAYLAND_DISPLAY, as the private folder's name carries it;
// "" for none.
std::string SessionDisplay();

// $XDG_CONFIG_HOME, or the home folder's .config when it is unset or not
// absolute, without trailing slashes; empty when there is no home either.
std::string ConfigFolder();

}  // namespace quillbox::sys::posix
