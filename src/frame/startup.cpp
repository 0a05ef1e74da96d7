#include "frame/startup.h"

#include <cstddef>
#include <future>
#include <system_error>
#include <utility>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "frame/event_loop.h"
#include "frame/hand_over.h"
#include "platform/hand_over.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "window/archive_action.h"
#include "window/main_window.h"
#include "window/name_action.h"
#include "window/pack_options_row.h"
#include "window/packer_display.h"
#include "window/places.h"
#include "window/viewer_choice.h"

namespace quillbox {
namespace {

// What a start with many parameters finds of them beside the toolkit's start.
struct StartItemsWork {
  PackingListLines lines;
  Text itemsFolder;
};

// Whether a start's parameters are many enough for this to be worth a thread
// of its own: starting one costs what the lines of some thousand short names do.
bool ManyStartParameters(const StartInfo& start) {
  constexpr std::size_t kManyUnits = 64 * 1024;
  return (start.hasCommandLineText ? start.commandLineText.size() : start.arguments.TotalLength()) > kManyUnits;
}

// Everything up to and including the last separator of the executable's full
// name (a leading double quote skipped).
Text FolderOfProgram(TextView programFile) {
  if (!programFile.empty() && programFile.front() == u'"') programFile.remove_prefix(1);
  return FolderOfPath(programFile, sys::SystemPathRules());
}

}  // namespace

int RunQuillbox(StartInfo start) {
  Program program;
  program.start = std::move(start);
  return RunQuillbox(program);
}

int RunQuillbox(Program& program) {
  if (StartUp(program)) {
    RunEventLoop(program);
    ShutDown(program);
  } else {
    ReleaseResources(program);
  }
  return program.frame.ExitCode;
}

namespace {

// The session ended under the running program: the packer is stopped and
// what needs no window is saved as at a close; the window's geometry can no
// longer be asked.
void SaveAfterDisplayLost(void* data) {
  Program& program = *static_cast<Program*>(data);
  AbandonPacking(program.archive);
  SaveViewerChoice(program.viewer, program.settings);
  ForgetPassword(program.archive);
  SavePlaces(program.places, program.settings);
  SaveSettings(program.settings);
}

void SaveState(Program& program) {
  SaveWindowGeometry(program.window, program.settings);
  SaveViewerChoice(program.viewer, program.settings);
  // Never handed over to another start, nor kept: it goes with this run.
  ForgetPassword(program.archive);
  SavePlaces(program.places, program.settings);
  // A settings file that cannot be written is not worth a message at exit.
  SaveSettings(program.settings);
}

// The system asks the program to end (a logout, a kill from a terminal): the
// packer goes first, then everything is saved as a close saves it.
void SaveWhenAskedToEnd(void* data) {
  Program& program = *static_cast<Program*>(data);
  AbandonPacking(program.archive);
  SaveState(program);
}

void SayWhenThereIsNoPrivateFolder() {
  const Text message = NoPrivateFolderMessage(sys::CheckPrivateFolder());
  if (!message.empty()) toolkit::WarningMessage(message, u"Quillbox");
}

}  // namespace

bool StartUp(Program& program) {
  program.frame.ProgramFolder = FolderOfProgram(program.start.programFile);
  // The lock makes the window search and the window's creation one step
  // against other starts: of many copies started at once, one runs, and the
  // others hand their paths to it. They do so before any display is opened,
  // so that a hundred of them hold no connection to it while they wait.
  if (!BecomeRunningInstance(program)) return false;
  // A start may carry a hundred thousand paths: the lines of their list and
  // the folder holding them are found on a thread of their own while the
  // toolkit starts; the list is written where it always is. Until then
  // nothing changes the start's parameters (an early return waits for the
  // thread).
  std::future<StartItemsWork> itemsWork;
  if (ManyStartParameters(program.start)) {
    try {
      itemsWork = std::async(std::launch::async,
                             [&start = std::as_const(program.start), startDirectory = sys::CurrentDirectory()] {
                               const TextList items = StartParameters(start);
                               return StartItemsWork{PackingListLinesOf(items), ItemsFolder(items, startDirectory)};
                             });
    } catch (const std::system_error&) {
      // No thread to be had: all is done where it is needed.
    }
  }
  // Without a window system nothing can be shown, so nothing is read or
  // written either; the toolkit has said why.
  if (!toolkit::InitialiseToolkit()) {
    program.frame.ExitCode = 1;
    return false;
  }
  program.frame.toolkitStarted = true;
  if (RaiseUnlockedWindow(program)) return false;
  // Only the running window packs on this display: what an earlier one left
  // of a pack it was killed in is no one's any more.
  RemoveUnfinishedPacks();

  program.frame.StartDirectory = sys::CurrentDirectory();
  sys::SetCurrentDirectory(program.frame.ProgramFolder);
  program.settings.SettingsPath = sys::SettingsPathFor(program.frame.ProgramFolder);
  LoadSettings(program.settings);
  sys::UseLanguage(LoadLanguageSetting(program.settings));
  program.archive.startFolder = program.frame.StartDirectory;
  const bool workedAhead = itemsWork.valid();
  StartItemsWork worked;
  if (workedAhead) {
    worked = itemsWork.get();
    WritePackingList(program.archive, program.start, std::move(worked.lines));
  } else {
    WritePackingList(program.archive, program.start);
  }
  LoadPlaces(program.places, program.settings);
  if (!BuildMainWindow(program.window, program.settings, program.archive.packCountLabel)) return false;
  toolkit::OnDisplayLost(SaveAfterDisplayLost, &program);
  toolkit::OnEndRequested(SaveWhenAskedToEnd, &program);
  ReadCommandSettings(program.archive, program.settings);
  LoadViewerChoice(program.viewer, program.settings);
  LoadPackOptions(program.archive, program.places, program.settings);
  OfferItemsFolder(program.places, workedAhead ? worked.itemsFolder
                                               : ItemsFolder(program.archive.parameters, program.frame.StartDirectory));

  toolkit::ShowMainWindow();
  toolkit::MakeTopmost();
  // The gadgets were made for a width of 380; bring them to the stored width.
  LayoutGadgets(program.window);
  RefreshPlaces(program.places, program.window);
  toolkit::SetHandCursor(SettingsToggle);
  UpdatePackerDisplay(program.archive, program.window);
  UpdatePackOptionsRow(program.archive, program.window);
  UpdateAction(program.window, program.places, program.archive.PackCount, program.archive.onePerItem,
               ShownCountLabel(program.archive));
  AcceptLaterStarts(program);
  toolkit::FocusGadget(NameField);
  // The starting ".zip" is there to be typed in front of.
  toolkit::SetCaret(NameField, 0);
  SayWhenThereIsNoPrivateFolder();
  return true;
}

void ShutDown(Program& program) {
  SaveState(program);
  ReleaseResources(program);
}

void ReleaseResources(Program& program) {
  WindowState& window = program.window;
  if (window.PickerMenu != 0) toolkit::DestroyPopupMenu(window.PickerMenu);
  if (window.PlaceMenu != 0) toolkit::DestroyPopupMenu(window.PlaceMenu);
  window.PickerMenu = 0;
  window.PlaceMenu = 0;
  window.open = false;
  // Later starts find nobody to hand to from here on, and wait for the lock.
  sys::StopHandOvers();
  // A start that handed its paths over never opened the display.
  if (program.frame.toolkitStarted) toolkit::ReleaseToolkit();
  program.frame.toolkitStarted = false;
}

}  // namespace quillbox
