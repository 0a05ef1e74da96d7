// The Linux program's entry point: gathers what the process was started with.
#include "frame/startup.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  quillbox::StartInfo start;
  start.programFile = quillbox::sys::ProgramFileName();
  for (int i = 0; i < argc; ++i) start.arguments.push_back(quillbox::TextFromUtf8(argv[i]));
  return quillbox::RunQuillbox(start);
}
