#include "frame/later_start.h"

#include <cstdio>
#include <vector>

#include "platform/hand_over.h"
#include "platform/system.h"
#include "text/translation.h"

namespace quillbox {
namespace {

// How long a start waits before asking a busy or still starting window again.
constexpr int kAskAgainMilliseconds = 50;

// A relative path means the folder this start was made in; the running
// window was started elsewhere.
std::vector<Text> AbsolutePaths(const TextList& paths) {
  std::vector<Text> absolute;
  absolute.reserve(paths.size());
  for (TextView path : paths) absolute.push_back(sys::AbsolutePath(Text(path)));
  return absolute;
}

}  // namespace

bool HandOverUntilLocked(const StartInfo& start, int& exitCode) {
  // Made only for a running window to take: the first start, which may carry
  // a hundred thousand paths, never comes here.
  const std::vector<Text> paths = AbsolutePaths(StartParameters(start));
  do {
    switch (sys::HandOverToRunningWindow(paths)) {
      case sys::HandOverResult::kTaken: return false;
      case sys::HandOverResult::kRefused:
        std::fputs(Utf8FromText(Tr("quillbox: too many paths to add to the open window at once") + u"\n").c_str(),
                   stderr);
        exitCode = 1;
        return false;
      case sys::HandOverResult::kBusy: break;
    }
    sys::Pause(kAskAgainMilliseconds);
  } while (!sys::AcquireInstanceLock());
  return true;
}

}  // namespace quillbox
