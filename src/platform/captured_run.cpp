#include "platform/captured_run.h"

namespace quillbox::sys {
namespace {

constexpr std::size_t kCaptureLimit = 1 << 20;

}  // namespace

void AppendCapped(std::string& to, std::string_view bytes) {
  to += bytes;
  if (to.size() > kCaptureLimit) to.erase(0, to.size() - kCaptureLimit);
}

ProcessNews NewsOfUnknownProcess() {
  ProcessNews news;
  news.ended = true;
  return news;
}

RunResult CollectWatchedProgram(ProcessId process) {
  RunResult result;
  for (;;) {
    ProcessNews news = TakeProcessNews(process);
    AppendCapped(result.output, news.output);
    AppendCapped(result.errors, news.errors);
    if (news.ended) {
      result.start = StartOutcome::kStarted;
      result.exited = news.result.exited;
      result.exitCode = news.result.exitCode;
      result.signalled = news.result.signalled;
      break;
    }
    WaitForProcessNews(process, 100);
  }
  ReleaseProcess(process);
  return result;
}

void WipeBytes(std::string& bytes) {
  volatile char* data = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) data[i] = 0;
  bytes.clear();
}

}  // namespace quillbox::sys
