// A program run hidden and waited for, its output collected: how the tests
// run 7-Zip and their stand-ins, through the watched start the program uses.
#pragma once

#include "platform/captured_run.h"
#include "platform/system.h"

namespace quillbox::testing {

inline sys::RunResult RunHidden(const sys::RunRequest& request) {
  sys::RunResult result;
  const sys::ProcessId process = sys::StartWatchedProgram(request);
  if (process == 0) return result;
  for (;;) {
    sys::ProcessNews news = sys::TakeProcessNews(process);
    sys::AppendCapped(result.output, news.output);
    sys::AppendCapped(result.errors, news.errors);
    if (news.ended) {
      result.start = sys::StartOutcome::kStarted;
      result.exited = news.result.exited;
      result.exitCode = news.result.exitCode;
      result.signalled = news.result.signalled;
      break;
    }
    sys::WaitForProcessNews(process, 100);
  }
  sys::ReleaseProcess(process);
  return result;
}

}  // namespace quillbox::testing
