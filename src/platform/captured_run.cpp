/*
 * Small helpers for watched programs that keep no state between calls.
 */
#include "platform/captured_run.h"

namespace quillbox::sys {
namespace {

constexpr std::size_t kCaptureLimit = 1 << 20;

}  // namespace

void AppendCapped(std::string& to, std::string_view bytes) {
  to += bytes;
  // Holding 1,048,570 bytes and adding 10 erases the oldest 4.
  if (to.size() > kCaptureLimit) to.erase(0, to.size() - kCaptureLimit);
}

ProcessNews NewsOfUnknownProcess() {
  ProcessNews news;
  news.ended = true;
  return news;
}

bool RequestVariable(const RunRequest& request, TextView name, Text& value) {
  // Of duplicates the first wins; without a match, value stays untouched.
  for (const TemplateVariable& variable : request.variables) {
    if (SameLowerCase(variable.name, name)) {
      value = variable.value;
      return true;
    }
  }
  return false;
}

void WipeBytes(std::string& bytes) {
  // Volatile keeps the compiler from dropping these writes as dead stores.
  volatile char* data = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) data[i] = 0;
  bytes.clear();
}

}  // namespace quillbox::sys
