// The Linux program's entry point, the launcher (see window_library.h): it
// answers --help and --version, and a later start hands its paths to the
// running window here and ends; only a start that gets the instance lock
// loads the window library and runs the program in it.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "frame/later_start.h"
#include "frame/program_info.h"
#include "platform/hand_over.h"
#include "platform/posix/common.h"
#include "platform/posix/window_library.h"
#include "platform/system.h"
#include "text/translation.h"

namespace {

namespace posix = quillbox::sys::posix;

int PrintAndEnd(const quillbox::Text& text) {
  const std::string bytes = quillbox::Utf8FromText(text);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// The library beside the program (the build folder, a copy of the two files
// anywhere), else where the installation puts it relative to the program.
std::string WindowLibraryPath() {
  std::string folder = quillbox::Utf8FromText(quillbox::sys::ProgramFileName());
  const std::size_t slash = folder.rfind('/');
  // Without /proc the program's folder is unknown, and nothing is loaded from
  // a search path instead.
  if (slash == std::string::npos) return std::string();
  folder.erase(slash + 1);
  const std::string beside = folder + posix::kWindowLibraryName;
  struct stat found {};
  if (stat(beside.c_str(), &found) == 0 || errno != ENOENT) return beside;
  return folder + QUILLBOX_WINDOW_LIBRARY_FOLDER "/" + posix::kWindowLibraryName;
}

int RunWindow(int argc, char** argv) {
  const std::string path = WindowLibraryPath();
  void* library = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
  const auto run =
      library == nullptr ? nullptr : reinterpret_cast<QuillboxWindowMain>(dlsym(library, posix::kWindowMainName));
  if (run == nullptr) {
    const char* reason = dlerror();
    const quillbox::Text why = path.empty()        ? quillbox::Tr("the program's own folder is unknown")
                               : reason != nullptr ? quillbox::TextFromUtf8(reason)
                                                   : quillbox::TextFromUtf8(path);
    const quillbox::Text message =
        quillbox::FormatText(quillbox::Tr("quillbox: cannot load the window library: %s"), {why});
    std::fputs(quillbox::Utf8FromText(message + u"\n").c_str(), stderr);
    return 1;
  }
  const posix::HeldInstance held = posix::HandOffInstance();
  QuillboxWindowStart start{};
  start.argc = argc;
  start.argv = argv;
  start.held = {held.lockPath.c_str(),   held.lockPath.size(), held.lockDescriptor, held.listeningAt.data(),
                held.listeningAt.size(), held.listener,        held.poller,         held.clock};
  // The library stays loaded to the end: its exit handlers run at the exit.
  return run(&start);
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
