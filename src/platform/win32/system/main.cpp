// The Windows program's entry point: gathers what the process was started with.
#include "platform/win32/wide.h"

#include <utility>

#include "frame/startup.h"
#include "platform/system.h"
#include "platform/win32/start_marks.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  quillbox::win32::StartMark("main");
  quillbox::StartInfo start;
  start.programFile = quillbox::sys::ProgramFileName();
  start.hasCommandLineText = true;
  start.commandLineText = quillbox::win32::TextFromWide(GetCommandLineW());
  return quillbox::RunQuillbox(std::move(start));
}
