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

 private:
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
};

}  // namespace quillbox::sys::posix
