// The one set-up of every posix_spawn of the program: its arguments, its
// environment (the program's own with the run's variables over it), default
// signal handling in the child whatever this process ignores or blocks, and
// the file actions and attributes, released on every path.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/system.h"

namespace quillbox::sys::posix {

class SpawnSetup {
 public:
  // `arguments` begins with the program's own name.
  SpawnSetup(const std::vector<std::string>& arguments, const std::vector<TemplateVariable>& variables);
  ~SpawnSetup();
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The file actions a start adds (descriptors, the working folder), and
  // attribute flags beyond the signals' (a process group of its own).
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  short flags = 0;

  // Starts `executable`; false, with `pid` untouched, when it could not be started.
  bool Spawn(const std::string& executable, pid_t& pid);
  // The same for a program that must not outlive this one (the packer):
  // started without a copy of this process (clone as vfork does, then exec),
  // as the leader of a process group of its own,
  // with a parent-death signal (SIGKILL) however this program ends; standard
  // input from `in` (/dev/null when -1), its outputs into `out` and `err`, in
  // `folder` (empty: the current directory). The file actions and flags
  // above are not used.
  bool SpawnTiedToThisProgram(const std::string& executable, pid_t& pid, int in, int out, int err,
                              const std::string& folder);

 private:
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
};

}  // namespace quillbox::sys::posix
