#include "frame/event_loop.h"

#include "archive/packer_command.h"
#include "window/archive_action.h"
#include "window/main_window.h"
#include "window/name_action.h"
#include "window/pack_options_row.h"
#include "window/packer_display.h"
#include "window/places.h"
#include "window/viewer_choice.h"

namespace quillbox {
namespace {

using toolkit::Event;
using toolkit::EventType;

ActionScope Action(Program& program) {
  return {program.window, program.places, program.viewer, program.archive, program.frame.StartDirectory};
}

// Return stands for the action only while the action is possible; otherwise
// it opens the archive picker, so a half-typed name is never acted on, or,
// when the picker would offer nothing, says why the name is refused. While
// packing it does nothing: a second Return must not cancel the pack.
int MenuCommand(Program& program, int id) {
  if (id == kActionCommand && program.archive.packing) return kNoCommand;
  if (id == kActionCommand && !ActionPossible(program.window.ActionState)) {
    if (program.window.nameReason.empty() || PickerWouldOfferArchives(program.places)) return kPickerCommand;
    ShowNameReason(program.window);
    return kNoCommand;
  }
  return id;
}

// The loop ends; the place the archive went to is kept like any other.
void ActionSucceeded(Program& program) {
  KeepUsedPlace(program.places);
  program.frame.QuitReason = QuitReasons::kQuitAfterAction;
}

void TakePackerNews(Program& program, const Event& event) {
  if (!program.archive.packing || event.id != program.archive.job.watched) return;
  if (FollowPacking(Action(program)) == ActionOutcome::kSucceeded) ActionSucceeded(program);
}

void TakeDroppedFiles(Program& program, const Event& event) {
  // Only the first item counts; it is kept whole, whatever its length.
  AddDroppedPlace(program.places, program.window, event.files.empty() ? Text() : event.files.front());
}

void ShowPlaceMenuOverCombo(Program& program) {
  if (!CursorOverGadget(PlacesCombo)) return;
  toolkit::ShowPopupMenu(program.window.PlaceMenu, toolkit::CursorPosition());
  toolkit::FocusGadget(NameField);
}

// Shift+F10 or the Menu key: the menu of the gadget with the focus, below
// its left edge, and the focus back there when the menu closes.
void ShowMenuOfFocusedGadget(Program& program, int gadget) {
  if (gadget == PlacesCombo) {
    const toolkit::Rect combo = toolkit::GadgetScreenRect(PlacesCombo);
    toolkit::ShowPopupMenu(program.window.PlaceMenu, toolkit::Point{combo.left, combo.bottom});
    toolkit::FocusGadget(PlacesCombo);
  } else if (gadget == NameField) {
    ShowArchivePicker(program.window, program.places);
  }
}

// Step 3 of the loop: the event's command, or its immediate handling.
// While packing, what would change the place or the name waits (its gadgets
// rest), and a close request stops the packer before the program ends.
void TakeEvent(Program& program, const Event& event) {
  FrameState& frame = program.frame;
  const bool packing = program.archive.packing;
  switch (event.type) {
    case EventType::kClose:
      CancelPacking(Action(program));
      frame.QuitReason = QuitReasons::kQuitByClose;
      break;
    case EventType::kSized: LayoutGadgets(program.window); break;
    case EventType::kScaleChanged: RescaleMainWindow(program.window); break;
    case EventType::kGadget:
      if (event.gadget == NameField && event.kind == toolkit::GadgetEventKind::kTextChanged)
        program.window.nameEdited = true;
      frame.CommandNumber = event.gadget;
      frame.ChangeEvent = toolkit::IsChangeKind(event.kind);
      break;
    case EventType::kFilesDropped:
      if (!packing) TakeDroppedFiles(program, event);
      break;
    case EventType::kRightButtonUp:
      if (!packing) ShowPlaceMenuOverCombo(program);
      break;
    case EventType::kContextMenuKey:
      if (!packing) ShowMenuOfFocusedGadget(program, event.gadget);
      break;
    case EventType::kMenu:
      if (event.id < kFirstPickerItem) {
        frame.CommandNumber = MenuCommand(program, event.id);
      } else if (!packing) {
        PickArchiveName(program.window, program.places, program.archive.PackCount, program.archive.onePerItem,
                        ShownCountLabel(program.archive), event.id);
      }
      break;
    case EventType::kProcess: TakePackerNews(program, event); break;
    case EventType::kNone:
      // The toolkit can no longer wait (its display is gone): end as a close
      // request would, so the settings are still saved.
      CancelPacking(Action(program));
      frame.QuitReason = QuitReasons::kQuitByClose;
      break;
    case EventType::kOther: break;
  }
}

}  // namespace

void RunEventLoop(Program& program) {
  while (program.frame.QuitReason == QuitReasons::kRunning) {
    program.frame.CommandNumber = kNoCommand;
    HandleEvent(program, toolkit::WaitEvent());
  }
}

void HandleEvent(Program& program, const Event& event) {
  FrameState& frame = program.frame;
  frame.CommandNumber = kNoCommand;
  TakeEvent(program, event);
  DispatchCommand(program, frame.CommandNumber);
  // The action button reads Cancel while packing; its update waits for the end.
  WindowState& window = program.window;
  if (window.ActionUpdatePending != 0 && !program.archive.packing) {
    UpdateAction(window, program.places, program.archive.PackCount, program.archive.onePerItem,
                 ShownCountLabel(program.archive));
    window.ActionUpdatePending = 0;
  }
}

void DispatchCommand(Program& program, int command) {
  FrameState& frame = program.frame;
  switch (command) {
    case PlacesCombo:
      if (frame.ChangeEvent) ChoosePlace(program.places, program.window);
      break;
    case PlaceButton: BrowseForPlace(program.places, program.window); break;
    case KeepCheck: KeepPlace(program.places, program.window); break;
    case NameField:
      if (frame.ChangeEvent) program.window.ActionUpdatePending = 1;
      break;
    case kPickerCommand: ShowArchivePicker(program.window, program.places); break;
    case kActionCommand:
      if (program.archive.packing) {
        CancelPacking(Action(program));
      } else {
        const ActionOutcome outcome = PerformAction(Action(program));
        if (outcome == ActionOutcome::kSucceeded) ActionSucceeded(program);
        if (outcome == ActionOutcome::kLocatePacker) DispatchCommand(program, LocatePackerButton);
      }
      break;
    case kEscapeCommand:
      // Escape first stops a pack; pressed again it closes the window.
      if (program.archive.packing) {
        CancelPacking(Action(program));
      } else {
        frame.QuitReason = QuitReasons::kQuitByClose;
      }
      break;
    case kRemovePlaceCommand: RemovePlace(program.places, program.window); break;
    case kExplorePlaceCommand: ExplorePlace(program.places); break;
    case SettingsToggle: ToggleSettingsPanel(program.window); break;
    case LocatePackerButton:
      LocatePacker(program.archive, program.settings);
      UpdatePackerDisplay(program.archive, program.window);
      UpdatePackOptionsRow(program.archive, program.window);
      break;
    case LevelList:
      if (frame.ChangeEvent) ChooseLevel(program.archive, program.settings);
      break;
    case PasswordButton: ChoosePassword(program.archive, program.window); break;
    case LocateViewerButton: ChooseViewer(program.viewer); break;
    case RememberPositionCheck: ToggleRememberPosition(program.window); break;
    case OnePerItemCheck: ToggleOnePerItem(program.archive, program.window, program.settings); break;
    case ItemsFolderCheck: ToggleStartInItemsFolder(program.places, program.settings); break;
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
