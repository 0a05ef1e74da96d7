// The scripted toolkit: the windowing toolkit of the tests. It records every
// call the program makes on the window and its gadgets, and plays the events
// that a test queues, as a user's actions would raise them:
// - changes the program makes itself raise no event;
// - close, size, the list's change of selection and the string field's own
//   focus kinds go through the toolkit's own queue, which a wait serves
//   first, and an event equal to the last one waiting there is not queued twice;
// - of the notifications of one system message only the last becomes an event.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/event_queue.h"
#include "platform/toolkit.h"

namespace quillbox::scripted {

struct GadgetRecord {
  toolkit::GadgetSpec def;
  int creationIndex = 0;
  toolkit::FontRole font = toolkit::FontRole::kNormal;
  Text tooltip;
  Text description;  // the accessible description
  bool shown = true;
  int progress = 0;                // a progress bar's percent, or kMovingProgress
  std::vector<int> progressSteps;  // each percent it was set to, in order
  bool checked = false;
  bool enabled = true;
  int innerLeftMargin = 0;
  int caret = -1;  // the string field's caret as SetCaret put it; -1 before
  bool handCursor = false;
  toolkit::TextColour colour = toolkit::TextColour::kNormal;
  std::vector<Text> items;  // drop-down list items
  int selected = -1;
  Text accessibleName;  // as SetAccessibleName put it; empty before
  int labelFor = 0;     // the gadget this one labels, 0 for none
  bool status = false;  // marked as a status
};

struct FontRecord {
  bool created = false;
  int points = 0;
  bool bold = false;
};

struct MenuRecord {
  std::vector<std::pair<int, Text>> items;
  int timesShown = 0;
  toolkit::Point shownAt;
  bool destroyed = false;
};

struct WindowRecord {
  bool open = false;
  bool shown = false;
  bool topmost = false;
  bool acceptsDrops = false;
  Text title;
  int clientWidth = 0;
  int clientHeight = 0;
  toolkit::Point outerPosition;
  toolkit::WindowState state = toolkit::WindowState::kNormal;
  int minWidth = 0;
  int minHeight = 0;
  int maxHeight = 0;  // 0: no bound
  bool boundsSet = false;
};

struct OtherWindow {
  Text title;
  int hiddenForSearches = 0;  // the window appears only after this many searches
  bool restored = false;
  bool raised = false;
};

struct RequesterCall {
  enum Kind { kOpenFile, kFolder } kind = kOpenFile;
  Text title;
  Text start;
  Text filter;
};

struct PasswordRequesterCall {
  toolkit::PasswordTexts texts;
  Text password;  // what both fields started with
  bool checked = false;
};

struct MessageRecord {
  Text text;
  Text title;
  Text details;
  Text offer;
};

// The whole state of the scripted toolkit, reachable from a test.
struct State {
  // Set by a test before the program starts.
  bool failInitialise = false;
  bool failOpenWindow = false;
  toolkit::Size screen{1920, 1080};
  double displayScale = 1.0;              // of the primary screen, and of the window's screen later
  toolkit::Size frameExtra{16, 39};       // outer size minus client size
  toolkit::Point clientOffset{8, 31};     // client area's top-left inside the outer frame
  std::vector<OtherWindow> otherWindows;  // top-level windows of other programs
  std::deque<Text> requesterAnswers;      // answers for the next requesters; empty: cancelled
  // What the user leaves the next password requesters with; none left: Escape.
  std::deque<toolkit::PasswordAnswer> passwordAnswers;
  bool takeOffers = false;  // a message box's offer is chosen, not OK
  toolkit::FileManagerTexts fileManagerWords{u"Open Explorer window", u"&Explorer"};
  // How wide a text is, in 96-dpi pixels, for TextWidthNeeded; none set:
  // every text needs no room at all.
  std::function<int(toolkit::GadgetKind, toolkit::FontRole, const Text&)> textWidthRule;

  // Recorded.
  WindowRecord window;
  std::map<int, GadgetRecord> gadgets;
  std::vector<int> creationOrder;
  FontRecord fonts[3];
  toolkit::FontRole defaultFont = toolkit::FontRole::kNormal;
  std::map<int, MenuRecord> menus;
  std::map<toolkit::Key, int> shortcuts;
  int focus = 0;
  toolkit::Point cursor{0, 0};
  std::vector<RequesterCall> requesters;
  std::vector<PasswordRequesterCall> passwordRequesters;
  std::vector<MessageRecord> messages;
  std::vector<toolkit::BeepKind> beeps;
  // The taskbar entry's progress as last shown, and each change of it.
  struct TaskbarShown {
    toolkit::TaskbarProgress state = toolkit::TaskbarProgress::kNone;
    int percent = 0;
    friend bool operator==(const TaskbarShown&, const TaskbarShown&) = default;
  };
  TaskbarShown taskbar;
  std::vector<TaskbarShown> taskbarChanges;
  // The program's window calls in order, e.g. "ShowMainWindow"; calls on a
  // gadget carry its number, e.g. "SetGadgetText 7".
  std::vector<std::string> calls;
  // Called with each call as it is logged, before the call does its work:
  // a test looks there at what the program had done by then.
  std::function<void(const std::string&)> onCall;
  bool released = false;
  bool ranDry = false;  // a wait found nothing left to play and answered with a close request

  // Events waiting: the toolkit's own queue is served first.
  toolkit::EventQueue ownQueue;
  toolkit::EventQueue systemQueue;
  // Message boxes and requesters up (each a loop of its own in a real
  // toolkit), and a popup menu shown and not yet answered by an event.
  int dialogsShown = 0;
  bool menuShown = false;
  int mainWindowRaised = 0;

  // Steps a test runs when the program waits and no event is left; a step
  // with a condition waits until the condition holds.
  struct Step {
    std::function<bool()> ready;  // empty: at once
    std::function<void()> run;
  };
  std::deque<Step> script;
  // The process the program watches, 0 for none; while there is one, a wait
  // with nothing to play waits a little for its news and reports it.
  int watchedProcess = 0;
  int processEvents = 0;  // kProcess events returned
  int nextMenu = 1;
  toolkit::DisplayLostHandler displayLost = nullptr;  // what the program set to run when the display goes
  void* displayLostData = nullptr;
  toolkit::EndRequestHandler endRequested = nullptr;  // what the program set to run when asked to end
  void* endRequestedData = nullptr;
};

State& Scripted();
// A fresh toolkit for the next test.
void Reset();

// Runs `step` when the program next waits with no event left; a step usually
// plays a user's action.
void Then(std::function<void()> step);
// Runs `step` at the first wait with no event left at which `ready()` holds;
// until then a watched process's events are played.
void ThenWhen(std::function<bool()> ready, std::function<void()> step);

// The connection to the display is lost: the program's handler runs, as the
// GTK toolkit runs it just before the process ends. False when none is set.
bool LoseDisplay();
// The system asks the program to end (SIGTERM, SIGHUP, the session's end):
// the program's handler runs, as the real toolkits run it just before the
// process ends. False when none is set.
bool RequestEnd();

// Logs one of the program's window calls (the toolkit's own bookkeeping).
void Log(const std::string& call);

// --- a user's actions ------------------------------------------------------------
void UserClicks(int gadget);                   // buttons, check boxes, option buttons, the clickable text
void UserDoubleClicks(int gadget);             // a click and then a double-click
void UserTypes(int gadget, const Text& text);  // the string field's whole new text
void UserSelects(int gadget, int index);       // the drop-down list
void UserFocuses(int gadget);
// A shortcut key; Return on a focused clickable text presses it instead.
void UserPresses(toolkit::Key key);
// Tab (forwards) or Shift+Tab: the next gadget in creation order that takes
// the focus (buttons, the list, check boxes, the string field, option
// buttons and the clickable text, when enabled and shown, panels included).
void UserPressesTab(bool forwards = true);
// The gadgets Tab walks through, from the first created, as UserPressesTab moves.
std::vector<int> TabOrder();
void UserPressesMenuKey();         // Shift+F10 or the Menu key, on the gadget with the focus
void UserChoosesMenuItem(int id);  // an item of the popup menu last shown
void UserDrops(const std::vector<Text>& paths);
void UserRightClicks(int gadget);  // the button released over a gadget
void UserRightClicksBackground();  // on the window's own background
void UserCloses();
void UserResizes(int clientWidth, int clientHeight);
void UserMinimises();
void UserMaximises();
void UserRestores();
// Drags the window so that its outer frame's top-left corner is at a screen point.
void UserMoves(toolkit::Point outerPosition);
// Drags the window onto a screen of another scale: the system scales its
// client size by the ratio of the scales, dropping the fraction, and reports
// the new scale and then the new size.
void UserMovesToScreen(toolkit::Point outerPosition, double scale);
// A later start hands its paths over while the program waits; true when the
// program took them.
bool LaterStartHandsOver(const std::vector<Text>& paths);
// One system message that makes a control send several notifications.
void SystemMessage(const std::vector<toolkit::Event>& notifications);

// --- looking at the result ---------------------------------------------------------
const GadgetRecord* FindGadget(int gadget);
Text TextOf(int gadget);
bool HasCall(const std::string& call);
// Position of a call in `calls`, -1 when it was not made.
int CallIndex(const std::string& call);

}  // namespace quillbox::scripted
