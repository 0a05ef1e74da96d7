// The Linux program's entry point, the launcher (see window_program.h): it
// answers --help and --version, and a later start hands its paths to the
// running window here and ends; only a start that gets the instance lock
// becomes the window program.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "frame/later_start.h"
#include "frame/program_info.h"
#include "platform/hand_over.h"
#include "platform/posix/common.h"
#include "platform/posix/window_program.h"
#include "platform/system.h"
#include "text/translation.h"

namespace {

namespace posix = quillbox::sys::posix;

int PrintAndEnd(const quillbox::Text& text) {
  const std::string bytes = quillbox::Utf8FromText(text);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// The window program beside the launcher (the build folder, a copy of the
// two anywhere), else where the installation puts it relative to the
// launcher. Empty when the launcher's own folder is unknown: nothing is
// looked for on PATH instead.
std::string WindowProgramPath(const std::string& launcher) {
  const std::size_t slash = launcher.rfind('/');
  if (slash == std::string::npos) return std::string();
  const std::string folder = launcher.substr(0, slash + 1);
  const std::string beside = folder + posix::kWindowProgramName;
  struct stat found {};
  if (stat(beside.c_str(), &found) == 0 || errno != ENOENT) return beside;
  return folder + QUILLBOX_WINDOW_PROGRAM_FOLDER "/" + posix::kWindowProgramName;
}

bool KeptAcrossExec(int descriptor) {
  if (descriptor < 0) return true;
  const int flags = fcntl(descriptor, F_GETFD);
  return flags >= 0 && fcntl(descriptor, F_SETFD, flags & ~FD_CLOEXEC) == 0;
}

// The start's arguments in a file in memory that the window program inherits
// (see WindowStart::arguments); -1 when there is none to be had.
int ArgumentsFile(int argc, char** argv) {
  const int file = memfd_create("quillbox-arguments", 0);
  if (file < 0) return -1;
  // Written from where the system put them, in one piece.
  std::string copy;
  std::string_view block = posix::ArgumentBlock(argc, argv);
  if (block.empty()) {
    for (int i = 0; i < argc; ++i) copy.append(argv[i], std::strlen(argv[i]) + 1);
    block = copy;
  }
  if (!posix::WriteAll(file, block) || lseek(file, 0, SEEK_SET) != 0) {
    close(file);
    return -1;
  }
  return file;
}

// Becomes the window program, holding the lock; returns only when it
// cannot, with the exit code.
int RunWindow(int argc, char** argv) {
  posix::WindowStart start;
  start.programFile = quillbox::Utf8FromText(quillbox::sys::ProgramFileName());
  const std::string program = WindowProgramPath(start.programFile);
  if (!program.empty()) {
    start.held = posix::HandOffInstance();
    start.arguments = ArgumentsFile(argc, argv);
    // Its own name stays the program's first argument (GTK names the
    // program after it); the rest are in the file.
    char* nameOnly[] = {argv[0], nullptr};
    if (KeptAcrossExec(start.held.lockDescriptor) && KeptAcrossExec(start.held.listener) &&
        setenv(posix::kWindowStartVariable, posix::EncodeWindowStart(start).c_str(), 1) == 0) {
      execv(program.c_str(), start.arguments >= 0 ? nameOnly : argv);
    }
  }
  // Looked up only now: the user's language is found at some cost.
  const quillbox::Text why = program.empty() ? quillbox::Tr("the program's own folder is unknown")
                                             : quillbox::TextFromUtf8(program + ": " + std::strerror(errno));
  const quillbox::Text message = quillbox::FormatText(quillbox::Tr("quillbox: cannot start the window: %s"), {why});
  std::fputs(quillbox::Utf8FromText(message + u"\n").c_str(), stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Only a lone option asks for information, so nothing else is gathered here.
  if (argc == 2) {
    switch (quillbox::InfoRequestOf(posix::StartInfoOf(argc, argv).arguments)) {
      case quillbox::InfoRequest::kHelp: return PrintAndEnd(quillbox::UsageText());
      case quillbox::InfoRequest::kVersion: return PrintAndEnd(quillbox::VersionText());
      case quillbox::InfoRequest::kNone: break;
    }
  }
  if (!quillbox::sys::AcquireInstanceLock()) {
    int exitCode = 0;
    if (!quillbox::HandOverUntilLocked(posix::StartInfoOf(argc, argv), exitCode)) return exitCode;
  }
  return RunWindow(argc, argv);
}
