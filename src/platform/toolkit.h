// The windowing toolkit: the one window, its gadgets addressed by number,
// events, popup menus, shortcuts, requesters, the message box and the beep.
//
// One implementation per system is chosen by the build: platform/win32,
// platform/gtk, and the scripted toolkit of the tests. Nothing here throws;
// results are plain values (0, false or an empty text for failure or nothing).
// Every operation on a gadget number that was never created does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "text/text.h"

namespace quillbox::toolkit {

// Gadget event kinds, numbered as the Windows notifications they stand for.
// A kind with bit 0x100 or 0x200 set is a change kind.
inline constexpr int kKindClicked = 0;            // BN_CLICKED, STN_CLICKED
inline constexpr int kKindDoubleClicked = 1;      // STN_DBLCLK (the clickable text)
inline constexpr int kKindFocusGained = 0x100;    // EN_SETFOCUS
inline constexpr int kKindFocusLost = 0x200;      // EN_KILLFOCUS
inline constexpr int kKindTextChanged = 0x300;    // EN_CHANGE
inline constexpr int kKindSelectionChanged = 0x300;  // the drop-down list's change of selection
inline constexpr int kKindAboutToRedraw = 0x400;  // EN_UPDATE
inline constexpr int kKindOwnFocusGained = 14000; // the toolkit's own focus kinds of a string field
inline constexpr int kKindOwnFocusLost = 14001;

inline constexpr bool IsChangeKind(int kind) { return (kind & 0x300) != 0; }

enum class EventType {
  kNone,           // nothing (a toolkit that could not wait)
  kClose,          // the window's close request; the window is not destroyed
  kSized,          // a resize, or the restore after minimising; never the minimise itself
  kGadget,         // a gadget's notification: `gadget` and `kind`
  kFilesDropped,   // files dropped on the window or any gadget: `files`, in drop order;
                   // an item that is no local file is an empty text in its place
  kRightButtonUp,  // the right button released over a gadget: `gadget`
  kMenu,           // a popup-menu item or a keyboard shortcut: `id`
  kProcess,        // a watched process wrote something or ended, or its clock ticked: `id` the process
  kScaleChanged,   // the window is now on a screen of another DisplayScale; the system has resized it
  kOther,          // anything the program does not act on
};

struct Event {
  EventType type = EventType::kNone;
  int gadget = 0;
  int kind = 0;
  int id = 0;
  std::vector<Text> files;

  friend bool operator==(const Event&, const Event&) = default;
};

enum class GadgetKind {
  kButton,
  kDropDownList,   // closed field 24 pixels high; the user can only choose
  kCheckBox,       // toggles itself on a click
  kText,           // static single-line label, left-aligned
  kCentredText,    // static label, centred
  kClickableText,  // centred label that reports clicks and double-clicks
  kStringField,    // one-line edit field, sunken border, scrolls horizontally
  kPanel,          // container with a thin sunken edge; its children are placed inside it
  kOptionButton,   // radio button; the option buttons of one panel form one group
};

enum class FontRole { kNormal, kBold, kSymbol };

// The symbol font draws "u" as a downward, "t" as an upward and "4" as a
// right-pointing triangle. A toolkit without that font shows the same three
// arrows for those texts of gadgets in the symbol font; GadgetText still
// returns the text that was set.
inline constexpr char16_t kGlyphDown = u'u';
inline constexpr char16_t kGlyphUp = u't';
inline constexpr char16_t kGlyphRight = u'4';

struct Point {
  int x = 0;
  int y = 0;
};

// Left and top edges inside, right and bottom outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

enum class WindowState { kNormal, kMinimised, kMaximised };

enum class Key { kReturn, kEscape };

enum class BeepKind { kDefault, kWarning };

// A colour as the Windows COLORREF value: red in the low byte.
using Colour = std::uint32_t;
inline constexpr Colour Rgb(int red, int green, int blue) {
  return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) | (static_cast<Colour>(blue) << 16);
}

using MenuHandle = int;                  // 0 for none
using WindowHandle = std::uintptr_t;     // another program's top-level window; 0 for none

inline constexpr int kUnchanged = -0x7FFFFFFF;  // MoveGadget: keep this coordinate

// Start-up of the toolkit's services (windows, controls, menus, shortcuts,
// fonts, requesters). False when no window can be shown at all, the reason
// then told on the error output where there is one.
bool InitialiseToolkit();

// What runs when the connection to the display is lost (the desktop session
// ended): the program saves what needs no window there. The handler may read
// gadget states but changes nothing on screen; the process then ends with
// exit code 0. A null handler sets none. Only a toolkit that can lose its
// display (GTK on X11) ever calls it.
using DisplayLostHandler = void (*)(void* data);
void OnDisplayLost(DisplayLostHandler handler, void* data);

// What runs when the system asks the program to end while its window is
// still there (on POSIX: SIGTERM, SIGHUP as at logout, SIGINT from a
// terminal), whatever the window is doing, a requester or message box up
// included: the program stops its packer and saves as a close does. The
// process then ends with exit code 0. A null handler sets none.
using EndRequestHandler = void (*)(void* data);
void OnEndRequested(EndRequestHandler handler, void* data);

// Another top-level window, of any program, titled exactly `title`; 0 when none.
WindowHandle FindTopLevelWindow(const Text& title);
// Restore a minimised window to its normal size and position and bring it to the front.
void RestoreAndRaise(WindowHandle window);

// The display the toolkit shows its windows on, as the single-instance guard
// tells displays apart ("" where the session alone does that, as on Windows).
Text DisplayName();

// --- paths handed over between starts ------------------------------------------
// A later start of the same display or session gives its paths to the
// running window rather than opening a window of its own.
enum class HandOverResult {
  kTaken,  // the running window has taken the paths
  kBusy,   // none took them: no window yet, or it is packing or ending; try again
};
// Sends the paths to the running window and waits for its answer.
HandOverResult HandOverToRunningWindow(const std::vector<Text>& paths);
// Called on the program's thread, between events or inside a requester or
// message box, with one later start's paths; true when they were taken.
using HandOverTaker = bool (*)(void* context, const std::vector<Text>& paths);
// From now until the toolkit is released, later starts' paths go to `take`.
void AcceptHandOvers(HandOverTaker take, void* context);
// Restores the main window when minimised and brings it to the front.
void RaiseMainWindow();

// --- fonts -------------------------------------------------------------
// A font by face name, point size and weight; a point size becomes a pixel
// height of points x vertical dots per inch / 72, rounded.
void CreateFont(FontRole role, const Text& face, int points, bool bold);
// The font of every gadget created from now on unless SetGadgetFont says otherwise.
void SetDefaultFont(FontRole role);

// How much larger than at 96 dpi the layout must be drawn so that its texts
// fit: the text resolution of the screen over 96, the desktop's text scaling
// included. Exactly 1 at 96 dpi without scaling. Where each screen has its
// own (Windows), that of the primary screen before the main window opens and
// of the window's screen from then on; a change comes as kScaleChanged.
double DisplayScale();

// --- the main window -----------------------------------------------------

struct WindowSpec {
  Text title;
  int clientWidth = 0;
  int clientHeight = 0;
  Point outerPosition;  // screen position of the outer frame's top-left corner
};
// The outer size of a window of the main window's frame style with this client size.
Size OuterSizeForClient(int clientWidth, int clientHeight);
Size PrimaryScreenSize();
// Opens the main window hidden: caption, system menu, sizing border, minimize
// box, no maximize box, dialog face background, the program's icon.
bool OpenMainWindow(const WindowSpec& def);
void AcceptDroppedFiles();
void SetClientSizeBounds(int minWidth, int minHeight, int maxHeight);
int ClientWidth();
int ClientHeight();
Point OuterPosition();
WindowState GetWindowState();
// Keeps the position and the client width; does not activate the window.
void SetClientHeight(int height);
void ShowMainWindow();  // normal state, activated
void MakeTopmost();

// --- gadgets -----------------------------------------------------------
struct GadgetSpec {
  int number = 0;       // its command number, or a private number >= 1000 for a gadget without one
  GadgetKind kind = GadgetKind::kText;
  int parent = 0;       // 0: the main window; else the number of the enclosing panel
  int x = 0, y = 0, width = 0, height = 0;  // client pixels of the parent
  Text text;
};
// Gadgets are created in Tab order; Tab and Shift+Tab move the focus through
// those that take it, wrapping around.
void CreateGadget(const GadgetSpec& def);
void SetGadgetFont(int gadget, FontRole role);
void SetTooltip(int gadget, const Text& tip);  // replaces an earlier tooltip
void SetGadgetText(int gadget, const Text& text);  // raises no event
Text GadgetText(int gadget);
void SetCheck(int gadget, bool checked);
bool IsChecked(int gadget);
void EnableGadget(int gadget, bool enabled);
bool IsGadgetEnabled(int gadget);
// Moving the focus to a string field raises its focus kinds like a user's
// move; it selects nothing and leaves the caret where it was.
void FocusGadget(int gadget);
// Puts a string field's caret before the character at `position`, nothing selected.
void SetCaret(int gadget, int position);
void MoveGadget(int gadget, int x, int y, int width, int height);
void SetInnerLeftMargin(int gadget, int pixels);
void SetHandCursor(int gadget);
// A toolkit with colour themes shows these three as the theme's text,
// dimmed-text and error colours.
inline constexpr Colour kTextColour = Rgb(0, 0, 0);
inline constexpr Colour kDimmedTextColour = Rgb(0x77, 0x77, 0x77);
inline constexpr Colour kErrorTextColour = Rgb(0xCC, 0, 0);
void SetTextColour(int gadget, Colour colour);

// The drop-down list. Filling and selecting from the program raise no event.
void ClearList(int gadget);
void AppendListItem(int gadget, const Text& text);
void SelectListItem(int gadget, int index);
int SelectedListItem(int gadget);  // -1 when none

// Screen coordinates.
Point ClientToScreen(int gadget, Point client);
Rect GadgetScreenRect(int gadget);
Point CursorPosition();

// --- popup menus and shortcuts ---------------------------------------------
MenuHandle CreatePopupMenu();
void AppendMenuItem(MenuHandle menu, int id, const Text& text);
// Shows the menu with its top-left corner at a screen point and returns at
// once; the chosen item comes as a kMenu event, a dismissal as nothing.
void ShowPopupMenu(MenuHandle menu, Point screen);
Text MenuItemText(MenuHandle menu, int id);
void DestroyPopupMenu(MenuHandle menu);
// A key of the main window, whatever gadget has the focus, reported as a kMenu event.
void AddShortcut(Key key, int id);

// --- events ------------------------------------------------------------------
// Blocks until the next event. Notifications raised while the program changes
// a gadget between two waits are not delivered; of the notifications of one
// system message only the last becomes an event; an event equal to the last
// one still waiting in the toolkit's own queue is not queued twice.
Event WaitEvent();

// Watches a process started by sys::StartWatchedProgram: until the watch
// ends, WaitEvent also returns kProcess events, whenever the process writes
// something or ends and at least every kProcessTickMilliseconds, so that the
// program can show how far it is while the window goes on serving the user.
inline constexpr int kProcessTickMilliseconds = 100;
void WatchProcess(int process);
void StopWatchingProcess(int process);

// --- requesters and messages --------------------------------------------------
// How a requester ended, as nativefiledialog tells it: a choice, the user's
// cancel, or a failure of the requester itself (it could not be shown, or
// what was chosen has no path). `path` is set only for kChosen.
enum class RequesterOutcome { kChosen, kCancelled, kFailed };
struct RequesterResult {
  RequesterOutcome outcome = RequesterOutcome::kCancelled;
  Text path;
};
// Open-file requester, modal to the main window. `filter` holds label and
// pattern pairs separated by "|". `startPath` is split at its last separator:
// the folder to open in, and a file name offered when it is acceptable. The
// chosen file's folder must exist, the file need not.
// The patterns name Windows programs (*.exe); a toolkit of a system without
// that extension shows that system's executable programs instead.
RequesterResult OpenFileRequester(const Text& title, const Text& startPath, const Text& filter);
// Folder requester starting at `startFolder`; the chosen folder ends with the
// path separator.
RequesterResult FolderRequester(const Text& title, const Text& startFolder);
// A warning message box owned by the main window, with an OK button; blocks until closed.
void WarningMessage(const Text& text, const Text& title);
void Beep(BeepKind kind);

// What this desktop calls its file manager: the place menu's item that opens
// the place there, and the viewer option that shows the archive there.
struct FileManagerTexts {
  Text placeMenuItem;
  Text viewerOption;
};
FileManagerTexts FileManagerWords();

// Frees everything the toolkit holds: controls, windows, images, fonts, menus.
void ReleaseToolkit();

}  // namespace quillbox::toolkit
