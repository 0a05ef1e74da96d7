// What the main window, the places list and the viewer choice keep for the
// whole run, and the numbers of the gadgets.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/toolkit.h"
#include "text/text.h"

namespace quillbox {

// Gadgets, popup-menu items and shortcuts share one numbering; 0 is no command.
enum Gadget : int {
  PlacesCombo = 2,
  PlaceButton = 3,
  KeepCheck = 4,
  NameField = 5,
  PickerButton = 6,
  ActionButton = 7,
  SettingsToggle = 11,
  CommandPanel = 12,
  ViewerPanel = 13,
  PositionPanel = 14,
  CommandCaption = 15,
  CommandText = 16,
  LocatePackerButton = 17,
  DefaultOption = 18,
  ExplorerOption = 19,
  OtherOption = 20,
  LocateViewerButton = 21,
  RememberPositionCheck = 22,
  VersionLabel = 23,
  PackOptionsPanel = 30,
  OnePerItemCheck = 31,
  ItemsFolderCheck = 32,
  // The compression level and the password, on the row's second line.
  LevelList = 33,
  PasswordButton = 34,
  // Gadgets without a command number never report events.
  NameCaption = 1001,
  PackCountLabel = 1002,
  OpenWithCaption = 1003,
  LevelCaption = 1010,
  // Made at the first pack, under the action button, and shown while packing.
  ProgressBar = 1004,
  TimeLeftLabel = 1005,
};

enum Command : int {
  kNoCommand = 0,
  kPickerCommand = 6,  // PickerButton; Return while the action is disabled
  kActionCommand = 7,  // ActionButton; Return while the action is enabled
  kEscapeCommand = 8,
  kRemovePlaceCommand = 9,    // PlaceMenu "Remove from list"
  kExplorePlaceCommand = 10,  // PlaceMenu "Open Explorer window"
  kFirstPickerItem = 24,      // PickerMenu items: 24, 25, ...
};

// What the window showed before a pack, to be put back after it.
struct PackingDisplay {
  Text actionCaption;
  std::vector<std::pair<int, bool>> enabledBefore;  // gadget, enabled
  std::int64_t startedAt = 0;                       // milliseconds of the steady clock
  Text shown;                                       // the progress text on show
  Text timeLeftShown;                               // the time-left text on show
  int barShown = -2;                                // the bar's percent on show; -2 none yet
  std::int64_t progressShownAt = -1;                // when the progress was last shown; -1 not yet
};

// What the action button would do. The numbers are those the program has
// always given them; bit 0 is set when the action is possible.
enum class ActionStates { kUnusable = 0, kExistingArchive = 3, kNewArchive = 5 };
inline constexpr bool ActionPossible(ActionStates state) { return (static_cast<int>(state) & 1) != 0; }

// How the layout grows where texts need more room than the gadget table
// gives them (a translation's), in 96-dpi pixels: each gadget that moves
// right or grows wider, and the window's least width. Empty in English.
struct LayoutGrowth {
  struct Gadget {
    int number = 0;
    int shift = 0;   // moved right by
    int growth = 0;  // wider by
  };
  std::vector<Gadget> gadgets;
  int minimumWidth = 0;  // what the widest grown row needs; 0 while nothing grew
};

struct WindowState {
  bool open = false;
  std::int64_t Width = 380;  // in pixels of a 96-dpi screen, whatever the screen's scale
  std::int64_t WinX = 0;
  std::int64_t WinY = 0;
  std::int64_t KeepPos = 0;
  // Layout pixels per pixel of the gadget table (which is drawn for 96 dpi):
  // the display's, followed when the window moves to a screen of another.
  double LayoutScale = 1.0;
  LayoutGrowth growth;
  // Off only where a test shows what a translation's texts would lose
  // without growing the layout.
  bool growToFit = true;
  Text measuredCountText;  // the count text the layout was grown for
  // Set by a handler that changes what the action button depends on; the
  // event loop then runs UpdateAction once after the event.
  int ActionUpdatePending = 0;
  ActionStates ActionState = ActionStates::kUnusable;
  // While the count text says more than the count (", encrypted"), it spans
  // the width under the name row; otherwise it keeps the table's width.
  bool countLabelWide = false;
  // Why the name is refused, as the action button's tooltip and the name
  // field's description say it; empty while it is usable. It takes the
  // count text's place once the user has edited the name or pressed Return
  // on it (`reasonShown`), not over the ".zip" the window starts with.
  Text nameReason;
  bool nameEdited = false;
  bool reasonShown = false;
  // What the name row last showed of the picker (1 offered, 0 none in the
  // place) and of the name (1 its stem unused); -1 before the first update.
  int pickerOffered = -1;
  int stemUnusedShown = -1;
  toolkit::MenuHandle PlaceMenu = 0;
  toolkit::MenuHandle PickerMenu = 0;
  PackingDisplay packingDisplay;
  bool progressGadgetsMade = false;
};

struct PlaceEntry {
  std::int64_t Keep = 0;
  Text Folder;
  bool itemsFolder = false;  // the folder holding the items to pack, marked so in the list
};

struct PlacesState {
  std::vector<PlaceEntry> PlacesList;  // the first entry is the current place
  Text CurrentPlace;
  // The option "Start in the items' folder": that folder is the current place at start.
  bool startInItemsFolder = false;
};

// The viewer option, with the numbers it is stored under as Selected.
enum class ViewerChoice : std::int64_t {
  kDefault = 0,      // the desktop's default application
  kFileManager = 1,  // shown in the file manager (Explorer)
  kOther = 2,        // the located viewer, ZipViewer
  kNone = -1,        // a stored number that names no option: none is checked
};

struct ViewerState {
  Text ZipViewer;
  ViewerChoice Selected = ViewerChoice::kDefault;
  Text ViewerCommand;
};

}  // namespace quillbox
