#include "frame/event_loop.h"

#include "archive/packer_command.h"
#include "archive/packer_run.h"
#include "window/main_window.h"
#include "window/name_action.h"
#include "window/places.h"
#include "window/viewer_choice.h"

namespace quillbox {
namespace {

using toolkit::Event;
using toolkit::EventType;

// Return stands for the action only while the action is possible; otherwise
// it opens the archive picker, so a half-typed name is never acted on.
int MenuCommand(const Program& program, int id) {
  if (id == kActionCommand && (program.window.ActionState & 1) == 0) return kPickerCommand;
  return id;
}

void TakeDroppedFiles(Program& program, const Event& event) {
  // Only the first item counts; it is kept whole, whatever its length.
  program.frame.PathBuffer.clear();
  if (!event.files.empty()) program.frame.PathBuffer = event.files.front();
  AddDroppedPlace(program);
}

void ShowPlaceMenuOverCombo(Program& program) {
  if (!CursorOverGadget(PlacesCombo)) return;
  toolkit::ShowPopupMenu(program.window.PlaceMenu, toolkit::CursorPosition());
  toolkit::FocusGadget(NameField);
}

// Step 3 of the loop: the event's command, or its immediate handling.
void TakeEvent(Program& program, const Event& event) {
  FrameState& frame = program.frame;
  switch (event.type) {
    case EventType::kClose:
      frame.QuitReason = kQuitByClose;
      break;
    case EventType::kSized:
      LayoutGadgets(program);
      break;
    case EventType::kGadget:
      frame.CommandNumber = event.gadget;
      frame.ChangeEvent = toolkit::IsChangeKind(event.kind) ? 1 : 0;
      break;
    case EventType::kFilesDropped:
      TakeDroppedFiles(program, event);
      break;
    case EventType::kRightButtonUp:
      ShowPlaceMenuOverCombo(program);
      break;
    case EventType::kMenu:
      if (event.id < kFirstPickerItem) {
        frame.CommandNumber = MenuCommand(program, event.id);
      } else {
        PickArchiveName(program, event.id);
      }
      break;
    case EventType::kNone:
      // The toolkit can no longer wait (its display is gone): end as a close
      // request would, so the settings are still saved.
      frame.QuitReason = kQuitByClose;
      break;
    case EventType::kOther:
      break;
  }
}

}  // namespace

void RunEventLoop(Program& program) {
  while (program.frame.QuitReason == kRunning) {
    program.frame.CommandNumber = kNoCommand;
    HandleEvent(program, toolkit::WaitEvent());
  }
}

void HandleEvent(Program& program, const Event& event) {
  FrameState& frame = program.frame;
  frame.CommandNumber = kNoCommand;
  TakeEvent(program, event);
  DispatchCommand(program, frame.CommandNumber);
  if (frame.ActionUpdatePending != 0) {
    UpdateAction(program);
    frame.ActionUpdatePending = 0;
  }
}

void DispatchCommand(Program& program, int command) {
  FrameState& frame = program.frame;
  switch (command) {
    case PlacesCombo:
      if (frame.ChangeEvent != 0) ChoosePlace(program);
      break;
    case PlaceButton:
      BrowseForPlace(program);
      break;
    case KeepCheck:
      KeepPlace(program);
      break;
    case NameField:
      if (frame.ChangeEvent != 0) frame.ActionUpdatePending = 1;
      break;
    case kPickerCommand:
      ShowArchivePicker(program);
      break;
    case kActionCommand:
      PerformAction(program);
      break;
    case kEscapeCommand:
      frame.QuitReason = kQuitByClose;
      break;
    case kRemovePlaceCommand:
      RemovePlace(program);
      break;
    case kExplorePlaceCommand:
      ExplorePlace(program);
      break;
    case SettingsToggle:
      ToggleSettingsPanel(program);
      break;
    case LocatePackerButton:
      LocatePacker(program);
      UpdatePackerDisplay(program);
      break;
    case LocateViewerButton:
      ChooseViewer(program);
      break;
    case RememberPositionCheck:
      ToggleRememberPosition(program);
      break;
    default:
      // Panels, captions, the command text, the viewer options (read only
      // when the viewer is needed) and the version label do nothing.
      break;
  }
}

bool CursorOverGadget(int gadget) {
  const toolkit::Point cursor = toolkit::CursorPosition();
  const toolkit::Rect rect = toolkit::GadgetScreenRect(gadget);
  return rect.left <= cursor.x && cursor.x < rect.right && rect.top <= cursor.y && cursor.y < rect.bottom;
}

}  // namespace quillbox
