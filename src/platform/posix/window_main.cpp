// The window program's entry (see window_program.h): executed by the
// launcher in its place once the start holds the instance lock, it takes
// over the lock the launcher handed it and runs the program as the start
// that became the window. Started on its own it is the whole program.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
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

// The start's information from the file the launcher wrote its arguments
// into, mapped rather than copied; false when it cannot be read whole.
bool StartInfoFromFile(int file, quillbox::StartInfo& start) {
  struct stat found {};
  if (fstat(file, &found) != 0 || found.st_size <= 0) return false;
  const auto size = static_cast<std::size_t>(found.st_size);
  // All its pages at once: they are all read, and one by one they would
  // each cost a fault.
  void* const mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
  if (mapped == MAP_FAILED) return false;
  start = posix::StartInfoOf(std::string_view(static_cast<const char*>(mapped), size));
  munmap(mapped, size);
  return true;
}

// What the launcher handed over, taken out of the environment before
// anything can pass it on; the start's information.
quillbox::StartInfo TakeOverFromLauncher(int argc, char** argv) {
  const char* text = std::getenv(posix::kWindowStartVariable);
  posix::WindowStart start;
  const bool given = text != nullptr && posix::DecodeWindowStart(text, start);
  if (text != nullptr) unsetenv(posix::kWindowStartVariable);
  if (!given) return posix::StartInfoOf(argc, argv);
  if (!start.programFile.empty()) posix::SetProgramFile(start.programFile);
  posix::HeldInstance& held = start.held;
  if (!Inherited(held.lockDescriptor, S_IFREG)) held.lockDescriptor = -1;
  if (!Inherited(held.listener, S_IFSOCK)) held.listener = -1;
  posix::AdoptInstance(std::move(held));
  quillbox::StartInfo info;
  const bool read = Inherited(start.arguments, S_IFREG) && StartInfoFromFile(start.arguments, info);
  if (start.arguments >= 0 && read) close(start.arguments);
  return read ? std::move(info) : posix::StartInfoOf(argc, argv);
}

}  // namespace

int main(int argc, char** argv) { return quillbox::RunQuillbox(TakeOverFromLauncher(argc, argv)); }
