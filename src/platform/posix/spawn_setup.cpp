#include "platform/posix/spawn_setup.h"

#include <signal.h>

#include <cstring>

extern char** environ;

namespace quillbox::sys::posix {

SpawnSetup::SpawnSetup(const std::vector<std::string>& arguments, const std::vector<TemplateVariable>& variables)
    : arguments_(arguments) {
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  std::vector<std::string> names;
  for (const TemplateVariable& variable : variables) names.push_back(Utf8FromText(variable.name) + "=");
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const std::string& name : names) replaced = replaced || std::strncmp(*entry, name.c_str(), name.size()) == 0;
    if (!replaced) environment_.emplace_back(*entry);
  }
  for (std::size_t i = 0; i < variables.size(); ++i) environment_.push_back(names[i] + Utf8FromText(variables[i].value));
}

SpawnSetup::~SpawnSetup() {
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

bool SpawnSetup::Spawn(const std::string& executable, pid_t& pid) {
  std::vector<char*> argv;
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment_) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // The child starts with default handling of the signals this process
  // ignores or catches (a closed pipe, a polite stop), and none blocked.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | flags));
  pid_t started = 0;
  if (posix_spawn(&started, executable.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) return false;
  pid = started;
  return true;
}

}  // namespace quillbox::sys::posix
