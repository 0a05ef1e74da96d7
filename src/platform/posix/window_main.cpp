// The window program's entry (see window_program.h): executed by the
// launcher in its place once the start holds the instance lock, it takes
// over the lock the launcher handed it and runs the program as the start
// that became the window. Started on its own it is the whole program.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "frame/startup.h"
#include "platform/posix/common.h"
#include "platform/posix/window_program.h"

namespace {

namespace posix = quillbox::sys::posix;

// A descriptor that is open and of the kind named; it is not handed on to
// the programs the window starts.
bool Inherited(int descriptor, mode_t kind) {
  struct stat found {};
  if (descriptor < 0 || fstat(descriptor, &found) != 0 || (found.st_mode & S_IFMT) != kind) return false;
  return fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0;
}

// What the launcher handed over, taken out of the environment before
// anything can pass it on.
void TakeOverFromLauncher() {
  const char* text = std::getenv(posix::kWindowStartVariable);
  if (text == nullptr) return;
  posix::WindowStart start;
  const bool given = posix::DecodeWindowStart(text, start);
  unsetenv(posix::kWindowStartVariable);
  if (!given) return;
  if (!start.programFile.empty()) posix::SetProgramFile(start.programFile);
  posix::HeldInstance& held = start.held;
  if (!Inherited(held.lockDescriptor, S_IFREG)) held.lockDescriptor = -1;
  if (!Inherited(held.listener, S_IFSOCK)) held.listener = -1;
  posix::AdoptInstance(std::move(held));
}

}  // namespace

int main(int argc, char** argv) {
  TakeOverFromLauncher();
  return quillbox::RunQuillbox(posix::StartInfoOf(argc, argv));
}
