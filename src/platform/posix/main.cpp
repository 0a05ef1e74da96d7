// The Linux program's entry point: gathers what the process was started with.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "frame/program_info.h"
#include "frame/startup.h"
#include "platform/system.h"

namespace {

int PrintAndEnd(const quillbox::Text& text) {
  const std::string bytes = quillbox::Utf8FromText(text);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  quillbox::StartInfo start;
  start.programFile = quillbox::sys::ProgramFileName();
  // One block for all arguments: a start may carry a hundred thousand.
  std::size_t length = 0;
  for (int i = 0; i < argc; ++i) length += std::strlen(argv[i]);
  start.arguments.reserve(static_cast<std::size_t>(argc), length);
  for (int i = 0; i < argc; ++i) start.arguments.push_back_utf8(argv[i]);
  switch (quillbox::InfoRequestOf(start.arguments)) {
    case quillbox::InfoRequest::kHelp: return PrintAndEnd(quillbox::UsageText());
    case quillbox::InfoRequest::kVersion: return PrintAndEnd(quillbox::VersionText());
    case quillbox::InfoRequest::kNone: break;
  }
  return quillbox::RunQuillbox(std::move(start));
}
