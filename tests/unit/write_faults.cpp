// The failing disk steps of a save, put in place of the system layer's own.
#include "unit/write_faults.h"

#include <string>
#include <string_view>

#ifdef _WIN32
#include "platform/win32/system/replace_steps.h"
#else
#include <cerrno>

#include "platform/posix/replace_steps.h"
#endif

namespace quillbox::testing {
namespace {

// Makes a save fail at a chosen step by swapping entries in the system layer's table of steps.
// SetWriteFaults keeps the request here and installs the failing steps; the faulty write reads its
// byte limit from here later, during the save. Nothing locks this state, so it must not change
// while a save runs.
WriteFaults gFaults;

// The part of a write of `bytes` that goes through; `fails` when the write
// is to fail after it.
std::string_view WrittenPart(std::string_view bytes, bool& fails) {
  // The limit applies to each write call by itself: 2 fails a write of 12 bytes, while 12 lets it
  // pass.
  fails = gFaults.failAfterBytes >= 0 && static_cast<std::uint64_t>(gFaults.failAfterBytes) < bytes.size();
  return fails ? bytes.substr(0, static_cast<std::size_t>(gFaults.failAfterBytes)) : bytes;
}

#ifdef _WIN32
using win32::ReplaceFileSteps;
using win32::ReplaceSteps;
// A copy, not a reference, so the real steps survive when the table is overwritten.
const ReplaceSteps kSystemSteps = ReplaceFileSteps();

bool FaultyWrite(HANDLE file, std::string_view bytes) {
  bool fails = false;
  const std::string_view part = WrittenPart(bytes, fails);
  return kSystemSteps.write(file, part) && !fails;
}

HANDLE RefusedBeside(const Text&) {
  SetLastError(ERROR_ACCESS_DENIED);
  return INVALID_HANDLE_VALUE;
}

bool FailedRename(const Text&, const Text&) { return false; }
#else
using sys::posix::ReplaceFileSteps;
using sys::posix::ReplaceSteps;
const ReplaceSteps kSystemSteps = ReplaceFileSteps();

bool FaultyWrite(int fd, std::string_view bytes) {
  bool fails = false;
  const std::string_view part = WrittenPart(bytes, fails);
  if (!kSystemSteps.write(fd, part)) return false;
  if (!fails) return true;
  errno = ENOSPC;
  return false;
}

int RefusedBeside(int, const std::string&, bool, std::string&) {
  errno = EACCES;
  return -1;
}

int FailedRename(int, const char*, const char*) {
  errno = EIO;
  return -1;
}
#endif

}  // namespace

void SetWriteFaults(const WriteFaults& faults) {
  gFaults = faults;
  ReplaceSteps& steps = ReplaceFileSteps();
  // Starting from the real steps keeps faults of an earlier call from adding up.
  steps = kSystemSteps;
  if (faults.failAfterBytes >= 0) steps.write = FaultyWrite;
  if (faults.failRename) steps.rename = FailedRename;
  if (faults.noFileBeside) steps.createBeside = RefusedBeside;
}

}  // namespace quillbox::testing
