// The windowing toolkit: the one window, its gadgets addressed by number,
// events, popup menus, shortcuts, requesters, the message box and the beep.
//
// One implementation per system is chosen by the build: platform/win32,
// platform/gtk, and the scripted toolkit of the tests. Nothing here throws;
// results are plain values (0, false or an empty text for failure or nothing).
// Every operation on a gadget number that was never created does nothing.
//
// What a toolkit takes from the system layer: the news of a watched process
// (sys::ProcessWaitables, system.h) and the hand-over of later starts
// (platform/hand_over.h), which it serves from InitialiseToolkit to
// ReleaseToolkit, between events and inside its own modal loops: on POSIX
// it watches sys::HandOverWaitable and calls sys::ServeHandOvers, on Windows
// it passes WM_COPYDATA to sys::AnswerHandOverMessage.
#pragma once

#include <cstdint>
#include <vector>

#include "text/text.h"

namespace quillbox::toolkit {

// What happened to a gadget. The change kinds (IsChangeKind) are those after
// which the program reads the gadget's text or selection again.
enum class GadgetEventKind {
  kClicked,        // a button, check box, option button or the clickable text
  kDoubleClicked,  // the clickable text
  kFocusGained,    // a string field, as the system reports it
  kFocusLost,
  kTextChanged,       // a string field's text, after it is shown
  kSelectionChanged,  // the drop-down list's choice
  kAboutToRedraw,     // a string field's text, before it is shown
  kOutOfRoom,         // a string field could not take all that was typed
  kScrolled,          // a string field scrolled its text
  kDirectionChanged,  // a string field's reading direction
  kOwnFocusGained,    // the toolkit's own focus kinds of a string field, after the system's
  kOwnFocusLost,
};

inline constexpr bool IsChangeKind(GadgetEventKind kind) {
  switch (kind) {
    case GadgetEventKind::kClicked:
    case GadgetEventKind::kDoubleClicked:
    case GadgetEventKind::kAboutToRedraw: return false;
    default: return true;
  }
}

enum class EventType {
  kNone,            // nothing (a toolkit that could not wait)
  kClose,           // the window's close request; the window is not destroyed
  kSized,           // a resize, or the restore after minimising; never the minimise itself
  kGadget,          // something happened to a gadget: `gadget` and `kind`
  kFilesDropped,    // files dropped on the window or any gadget: `files`, in drop order;
                    // an item that is no local file is an empty text in its place
  kRightButtonUp,   // the right button released over a gadget: `gadget`
  kContextMenuKey,  // Shift+F10 or the Menu key: `gadget` the gadget with the keyboard focus
  kMenu,            // a popup-menu item or a keyboard shortcut: `id`
  kProcess,         // a watched process wrote something or ended, or its clock ticked: `id` the process
  kScaleChanged,    // the window is now on a screen of another DisplayScale; the system has resized it
  kOther,           // anything the program does not act on
};

struct Event {
  EventType type = EventType::kNone;
  int gadget = 0;
  GadgetEventKind kind = GadgetEventKind::kClicked;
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
  kClickableText,  // centred label without a face that works as a button: it takes the
                   // focus (and shows it), Space and Return press it, and it reports
                   // clicks and double-clicks
  kStringField,    // one-line edit field, sunken border, scrolls horizontally
  kPanel,          // container with a thin sunken edge; its children are placed inside it
  kOptionButton,   // radio button; the option buttons of one panel form one group
  kProgressBar,    // a bar that fills from the left as work goes on; takes no focus
};

// The fonts of the window: text, bold text, and the arrows. Each toolkit
// chooses its own faces for them.
enum class FontRole { kNormal, kBold, kSymbol };

// The three arrows, as texts of gadgets in the symbol font. A toolkit shows
// each as a small triangle the way its system draws one; GadgetText returns
// the text that was set.
inline constexpr char16_t kGlyphDown[] = u"\u25BE";   // pointing down
inline constexpr char16_t kGlyphUp[] = u"\u25B4";     // pointing up
inline constexpr char16_t kGlyphRight[] = u"\u25B8";  // pointing right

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

enum class Key { kReturn, kEscape, kF4 };

enum class BeepKind { kDefault, kWarning };

using MenuHandle = int;               // 0 for none
using WindowHandle = std::uintptr_t;  // another program's top-level window; 0 for none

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

// True while a message box, a requester or a popup menu of the program is
// up: the user is being asked, and a later start's paths must wait.
bool IsAskingTheUser();
// Restores the main window when minimised and brings it to the front.
void RaiseMainWindow();

// --- fonts -------------------------------------------------------------
// The font of a role at a point size and weight; a point size becomes a pixel
// height of points x vertical dots per inch / 72, rounded.
void CreateFont(FontRole role, int points, bool bold);
// The font of every gadget created from now on unless SetGadgetFont says otherwise.
void SetDefaultFont(FontRole role);

// How much larger than at 96 dpi the layout must be drawn so that its texts
// fit: the text resolution of the screen over 96, the desktop's text scaling
// included. Exactly 1 at 96 dpi without scaling. Where each screen has its
// own (Windows), that of the primary screen before the main window opens and
// of the window's screen from then on; a change comes as kScaleChanged.
double DisplayScale();

// The width a gadget of `kind` needs to show `text` whole in the font of
// `role` as created for the display's present scale: the text as the system
// draws it in that font, plus what the kind draws beside it (a check box's
// box and the gap after it, an option button's, a push button's frame and
// padding, a drop-down list's frame and arrow around `text` as its item).
// The "&" that marks a mnemonic takes no room ("&&" is one "&"), but in a
// list's item.
// In 96-dpi pixels of the gadget table, rounded up, so that the table's
// width scaled to the display holds it. Usable once the fonts are created,
// before the main window opens; 0 for an empty text. It costs the system's
// text layout: the window asks only in a language other than English.
int TextWidthNeeded(GadgetKind kind, FontRole role, const Text& text);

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
  int number = 0;  // its command number, or a private number >= 1000 for a gadget without one
  GadgetKind kind = GadgetKind::kText;
  int parent = 0;                           // 0: the main window; else the number of the enclosing panel
  int x = 0, y = 0, width = 0, height = 0;  // client pixels of the parent
  Text text;
};
// Gadgets are created in Tab order; Tab and Shift+Tab move the focus through
// those that take it, wrapping around.
void CreateGadget(const GadgetSpec& def);
void SetGadgetFont(int gadget, FontRole role);
void SetTooltip(int gadget, const Text& tip);  // replaces an earlier tooltip; an empty one shows none
// What a screen reader says of the gadget after its name and role; empty for nothing.
void SetAccessibleDescription(int gadget, const Text& description);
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
// A text's colour, by what it says. A toolkit with colour themes shows them
// as the theme's text, dimmed-text and error colours; one without shows
// black, grey 0x777777 and red 0xCC0000.
enum class TextColour { kNormal, kDimmed, kError };
void SetTextColour(int gadget, TextColour colour);

// How far the work a progress bar shows has come: 0 to 100, or
// kMovingProgress while nobody can tell, for a bar that moves to and fro
// (one step at each call).
inline constexpr int kMovingProgress = -1;
void SetProgress(int gadget, int percent);

// The window's entry in the taskbar or the desktop's dock shows the work's
// progress too: none, going on (`percent`), paused (waiting for the user),
// failed, or going on without a measure. Where the desktop has nothing that
// listens, it costs nothing.
enum class TaskbarProgress { kNone, kNormal, kPaused, kError, kMoving };
void ShowTaskbarProgress(TaskbarProgress state, int percent);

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
// A key of the main window, whatever gadget has the focus, reported as a
// kMenu event; but Return presses a clickable text that has the focus, and
// Escape while a drop-down list is open only closes the list.
void AddShortcut(Key key, int id);

// --- keyboard and screen readers -----------------------------------------------
// Texts of buttons, check boxes and option buttons, and of a label given to
// SetLabelFor, mark their mnemonic as Windows does: the letter after "&" is
// underlined as the system shows it and Alt with it presses the gadget (a
// label's moves the focus to what it labels); "&&" is one "&". GadgetText
// returns the text as it was set.

// A gadget not shown is out of sight, takes no input, is out of the Tab
// order, its mnemonic does nothing, and a screen reader does not count it
// among the gadgets that can take the focus; a panel takes the gadgets
// inside it along. Every gadget is shown when it is created.
void ShowGadget(int gadget, bool shown);
bool IsGadgetShown(int gadget);
// The gadget with the keyboard focus; 0 when none of them has it.
int FocusedGadget();
// What a screen reader calls the gadget where its text does not say it: a
// glyph, a caption with leading blanks, a list whose text is its choice.
void SetAccessibleName(int gadget, const Text& name);
// `label` names `gadget` for a screen reader (label for it; the gadget
// labelled by it), and the label's mnemonic moves the focus to the gadget.
void SetLabelFor(int label, int gadget);
// A text whose changes a screen reader announces as a status, as it does a
// status bar's.
void MarkAsStatus(int gadget);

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
// The clock is for what changes with time alone (the seconds so far, the
// time left), which a quarter of a second shows soon enough: the window
// wakes no more often than that while the packer is quiet.
inline constexpr int kProcessTickMilliseconds = 250;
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
// A warning message box owned by the main window, with an OK button; blocks
// until closed. The first line of `text` is its headline, the rest the plain
// words under it; `details`, when not empty, are shown on demand (behind a
// "Details" expander, or below a separator where the box has none). With an
// `offer`, a second button of that caption beside OK: true when the user
// chose it.
bool WarningMessage(const Text& text, const Text& title, const Text& details = Text(), const Text& offer = Text());
void Beep(BeepKind kind);

// The password requester, modal to the main window: a masked password field,
// a confirmation field, a toggle that shows both as they are, and a check box
// with one line under it saying what it means. OK is enabled only while both
// fields hold the same text, both empty included (that clears the password);
// Escape and Cancel change nothing. The texts are the program's own; labels
// mark their mnemonic with "&". The fields take no line ends.
struct PasswordTexts {
  Text title;
  Text password;      // the first field's label
  Text confirmation;  // the second field's label
  Text show;          // the toggle
  Text checkBox;
  Text explanation;  // one line below the check box
  Text ok;
  Text cancel;
};
struct PasswordAnswer {
  RequesterOutcome outcome = RequesterOutcome::kCancelled;
  Text password;  // kChosen only; a secret: the caller wipes it once used
  bool checked = false;
};
// Both fields start with `password` (masked), the check box with `checked`.
// The toolkit overwrites the copies of the password it made before it returns.
PasswordAnswer PasswordRequester(const PasswordTexts& texts, const Text& password, bool checked);

// What this desktop calls its file manager: the place menu's item that opens
// the place there, and the viewer option that shows the archive there.
struct FileManagerTexts {
  Text placeMenuItem;
  Text viewerOption;  // with its mnemonic: "&Files"
};
FileManagerTexts FileManagerWords();

// What this system calls the programs the two locate buttons choose, for
// their tooltips.
struct LocateTexts {
  Text packerTip;
  Text viewerTip;
};
LocateTexts LocateWords();

// Frees everything the toolkit holds: controls, windows, images, fonts, menus.
void ReleaseToolkit();

}  // namespace quillbox::toolkit
