// The window library's entry (see window_library.h): the launcher holds the
// instance lock and hands it over; from here the program runs as a start
// that became the window.
#include <string>
#include <utility>

#include "frame/startup.h"
#include "platform/posix/common.h"
#include "platform/posix/window_library.h"

extern "C" __attribute__((visibility("default"))) int quillbox_window_main(const QuillboxWindowStart* start) {
  namespace posix = quillbox::sys::posix;
  const QuillboxHeldInstance& from = start->held;
  posix::HeldInstance held;
  if (from.lockPath != nullptr) held.lockPath.assign(from.lockPath, from.lockPathLength);
  held.lockDescriptor = from.lockDescriptor;
  if (from.listeningAt != nullptr) held.listeningAt.assign(from.listeningAt, from.listeningAtLength);
  held.listener = from.listener;
  held.poller = from.poller;
  held.clock = from.clock;
  posix::AdoptInstance(std::move(held));
  return quillbox::RunQuillbox(posix::StartInfoOf(start->argc, start->argv));
}
