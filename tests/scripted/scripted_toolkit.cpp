/*
 * Plays the window toolkit in memory: the functions in quillbox::toolkit keep the window, gadgets
 * and menus as records in one State, and those in quillbox::scripted let a test act as the user
 * and read the records. A user action changes the record first and then queues its event.
 * WaitEvent joins the two sides: it hands out own events, then system events, and plays the next
 * script step only when both queues are empty. Calls noted through Log let a test check their
 * order. The State is shared by the whole process, so one test's state lasts until Reset.
 */
#include "scripted/scripted_toolkit.h"

#include "platform/hand_over.h"
#include "platform/system.h"

#include <algorithm>

namespace quillbox::scripted {
namespace {

using toolkit::Event;
using toolkit::EventType;
using toolkit::GadgetKind;

// Built on first use, so it does not depend on the order in which static objects of different
// source files are initialised.
State& TheState() {
  static State state;
  return state;
}

// WaitEvent takes own events before system events, so one posted here overtakes a system event
// that was already waiting.
void QueueOwn(const Event& event) { TheState().ownQueue.PostOwn(event); }

void QueueSystem(const Event& event) { TheState().systemQueue.Post(event); }

Event GadgetEvent(int gadget, toolkit::GadgetEventKind kind) {
  Event event;
  event.type = EventType::kGadget;
  event.gadget = gadget;
  event.kind = kind;
  return event;
}

Event Simple(EventType type) {
  Event event;
  event.type = type;
  return event;
}

// Null for a number that was never created. The user actions rely on this to ignore such a gadget.
GadgetRecord* Find(int gadget) {
  auto& gadgets = TheState().gadgets;
  auto it = gadgets.find(gadget);
  return it == gadgets.end() ? nullptr : &it->second;
}

// The focus may be on a number without a record, which counts as no string field.
bool IsStringField(int gadget) {
  const GadgetRecord* record = Find(gadget);
  return record != nullptr && record->def.kind == GadgetKind::kStringField;
}

// Moves the focus; the string fields it leaves and reaches raise the toolkit's own focus kinds.
void MoveFocus(int gadget) {
  State& state = TheState();
  // Without this, a second click into the same field would report the focus as lost and gained
  // again.
  if (state.focus == gadget) return;
  // Queued before the focus changes, so that lost comes before gained. Both are handled later,
  // when state.focus already names the new gadget.
  if (IsStringField(state.focus)) QueueOwn(GadgetEvent(state.focus, toolkit::GadgetEventKind::kOwnFocusLost));
  state.focus = gadget;
  if (IsStringField(gadget)) QueueOwn(GadgetEvent(gadget, toolkit::GadgetEventKind::kOwnFocusGained));
}

// Nothing is limited before SetClientSizeBounds was called. A maximum of 0 means no upper limit:
// with bounds 200 and 0, a height of 150 becomes 200 and 900 stays 900. The maximum is applied
// last and wins if the two contradict each other.
int ClampHeight(int height) {
  const WindowRecord& window = TheState().window;
  if (!window.boundsSet) return height;
  if (height < window.minHeight) height = window.minHeight;
  if (window.maxHeight > 0 && height > window.maxHeight) height = window.maxHeight;
  return height;
}

// Has no upper limit, as SetClientSizeBounds takes no maximum width.
int ClampWidth(int width) {
  const WindowRecord& window = TheState().window;
  if (window.boundsSet && width < window.minWidth) width = window.minWidth;
  return width;
}

}  // namespace

State& Scripted() { return TheState(); }

// Assigns into the same object, so a reference from Scripted() still refers to the State
// afterwards, while pointers to gadget records do not survive. Handlers, script and queued events
// go as well.
void Reset() { TheState() = State(); }

// The null condition makes the step ready as soon as its turn comes.
void Then(std::function<void()> step) { TheState().script.push_back({nullptr, std::move(step)}); }

// WaitEvent asks only the first step in the script, so a step that is not ready holds back those
// behind it. If no process is being watched either, the run ends with ranDry set instead of
// waiting for the condition.
void ThenWhen(std::function<bool()> ready, std::function<void()> step) {
  TheState().script.push_back({std::move(ready), std::move(step)});
}

// Calls the program's handler directly, not through the queues, so its effects are there on
// return. False means that no handler was registered.
bool LoseDisplay() {
  State& state = TheState();
  if (state.displayLost == nullptr) return false;
  state.displayLost(state.displayLostData);
  return true;
}

bool RequestEnd() {
  State& state = TheState();
  if (state.endRequested == nullptr) return false;
  state.endRequested(state.endRequestedData);
  return true;
}

void Log(const std::string& call) {
  State& state = TheState();
  // Added before the hook runs, so the hook finds its own call at the end of the list.
  state.calls.push_back(call);
  if (state.onCall) state.onCall(call);
}

// The check mark changes before the event is queued, so a handler that asks IsChecked sees the new
// state, as with a real toolkit.
void UserClicks(int gadget) {
  GadgetRecord* record = Find(gadget);
  if (record == nullptr || !record->enabled) return;
  if (record->def.kind == GadgetKind::kCheckBox) record->checked = !record->checked;
  // Option buttons with the same parent form a group. The clicked one becomes checked and the
  // others unchecked; clicking the checked one again leaves it checked.
  if (record->def.kind == GadgetKind::kOptionButton) {
    for (auto& [number, other] : TheState().gadgets) {
      if (other.def.kind == GadgetKind::kOptionButton && other.def.parent == record->def.parent) {
        other.checked = number == gadget;
      }
    }
  }
  // Plain labels neither take the focus nor raise an event. A clickable text raises the event but
  // leaves the focus where it was, since moving it to its present place does nothing.
  if (record->def.kind != GadgetKind::kText && record->def.kind != GadgetKind::kCentredText) {
    MoveFocus(record->def.kind == GadgetKind::kClickableText ? TheState().focus : gadget);
    QueueSystem(GadgetEvent(gadget, toolkit::GadgetEventKind::kClicked));
  }
}

// The program gets the single click first and the double click after it. On gadgets other than
// clickable texts only the single click arrives.
void UserDoubleClicks(int gadget) {
  GadgetRecord* record = Find(gadget);
  if (record == nullptr || !record->enabled) return;
  UserClicks(gadget);
  if (record->def.kind == GadgetKind::kClickableText)
    QueueSystem(GadgetEvent(gadget, toolkit::GadgetEventKind::kDoubleClicked));
}

// The text replaces the whole content of the field; it is not added at the caret.
void UserTypes(int gadget, const Text& text) {
  GadgetRecord* record = Find(gadget);
  if (record == nullptr || !record->enabled) return;
  MoveFocus(gadget);
  record->def.text = text;
  // Typing sends "about to be redrawn" and then "changed"; only the last becomes an event.
  SystemMessage({GadgetEvent(gadget, toolkit::GadgetEventKind::kAboutToRedraw),
                 GadgetEvent(gadget, toolkit::GadgetEventKind::kTextChanged)});
}

// An index outside the list is ignored. Selecting the item that is already selected still raises
// the event.
void UserSelects(int gadget, int index) {
  GadgetRecord* record = Find(gadget);
  if (record == nullptr || !record->enabled) return;
  if (index < 0 || index >= static_cast<int>(record->items.size())) return;
  MoveFocus(gadget);
  record->selected = index;
  QueueOwn(GadgetEvent(gadget, toolkit::GadgetEventKind::kSelectionChanged));
}

void UserFocuses(int gadget) { MoveFocus(gadget); }

// Return on a focused clickable text acts as a click and does not reach the shortcut. Otherwise
// the key is looked up among those set with AddShortcut and arrives as a menu event, just like a
// menu choice; a key without a shortcut does nothing.
void UserPresses(toolkit::Key key) {
  const GadgetRecord* focused = Find(TheState().focus);
  if (key == toolkit::Key::kReturn && focused != nullptr && focused->def.kind == GadgetKind::kClickableText) {
    UserClicks(TheState().focus);
    return;
  }
  auto& shortcuts = TheState().shortcuts;
  auto it = shortcuts.find(key);
  if (it == shortcuts.end()) return;
  Event event = Simple(EventType::kMenu);
  event.id = it->second;
  QueueSystem(event);
}

namespace {

// A gadget is visible only if each panel around it is shown too. The climb ends at a parent number
// that has no record.
bool IsShownWithItsPanel(const GadgetRecord& record) {
  if (!record.shown) return false;
  const GadgetRecord* panel = Find(record.def.parent);
  return panel == nullptr || IsShownWithItsPanel(*panel);
}

bool TakesFocus(const GadgetRecord& record) {
  switch (record.def.kind) {
    case GadgetKind::kText:
    case GadgetKind::kCentredText:
    case GadgetKind::kPanel:
    case GadgetKind::kProgressBar: return false;
    default: return record.enabled && IsShownWithItsPanel(record);
  }
}

}  // namespace

// Tab follows the order of creation. CreateGadget fills gadgets and creationOrder together, so
// Find has a record for each number here.
std::vector<int> TabOrder() {
  std::vector<int> order;
  for (int number : TheState().creationOrder) {
    if (TakesFocus(*Find(number))) order.push_back(number);
  }
  return order;
}

void UserPressesTab(bool forwards) {
  std::vector<int> order = TabOrder();
  if (order.empty()) return;
  // Going backwards is going forwards through the reversed list, so one rule below serves both
  // directions.
  if (!forwards) std::reverse(order.begin(), order.end());
  auto at = std::find(order.begin(), order.end(), TheState().focus);
  // Past the last gadget, or when the focus is outside the list, it goes to the front. With the
  // order 3, 5, 8 and the focus on 8, forwards leads to 3; backwards from 3 the list is 8, 5, 3
  // and leads to 8.
  MoveFocus(at == order.end() || at + 1 == order.end() ? order.front() : *(at + 1));
}

// The gadget is the one focused at the key press, even if the focus moves before the event is
// handled.
void UserPressesMenuKey() {
  Event event = Simple(EventType::kContextMenuKey);
  event.gadget = TheState().focus;
  QueueSystem(event);
}

void UserChoosesMenuItem(int id) {
  Event event = Simple(EventType::kMenu);
  event.id = id;
  QueueSystem(event);
}

void UserDrops(const std::vector<Text>& paths) {
  Event event = Simple(EventType::kFilesDropped);
  event.files = paths;
  QueueSystem(event);
}

// Puts the cursor one pixel inside the gadget, so that CursorPosition agrees with the gadget named
// in the event.
void UserRightClicks(int gadget) {
  const toolkit::Rect rect = toolkit::GadgetScreenRect(gadget);
  TheState().cursor = {rect.left + 1, rect.top + 1};
  Event event = Simple(EventType::kRightButtonUp);
  event.gadget = gadget;
  QueueSystem(event);
}

// The event names no gadget; the place shows only in the cursor, two pixels inside the client
// area.
void UserRightClicksBackground() {
  const WindowRecord& window = TheState().window;
  TheState().cursor = {window.outerPosition.x + TheState().clientOffset.x + 2,
                       window.outerPosition.y + TheState().clientOffset.y + 2};
  QueueSystem(Simple(EventType::kOther));
}

// Goes to the own queue and so is handled before system events that are still waiting.
void UserCloses() { QueueOwn(Simple(EventType::kClose)); }

// Hands the paths over at once and returns the answer, without a second process or an event in
// between.
bool LaterStartHandsOver(const std::vector<Text>& paths) { return sys::AnswerHandOver(paths); }

// Sizes are held within the bounds first, so the program finds a permitted size when it handles
// the event.
void UserResizes(int clientWidth, int clientHeight) {
  WindowRecord& window = TheState().window;
  window.clientWidth = ClampWidth(clientWidth);
  window.clientHeight = ClampHeight(clientHeight);
  window.state = toolkit::WindowState::kNormal;
  QueueOwn(Simple(EventType::kSized));
}

// Unlike maximising and restoring, this raises no size event.
void UserMinimises() { TheState().window.state = toolkit::WindowState::kMinimised; }

void UserMaximises() {
  TheState().window.state = toolkit::WindowState::kMaximised;
  QueueOwn(Simple(EventType::kSized));
}

void UserRestores() {
  TheState().window.state = toolkit::WindowState::kNormal;
  QueueOwn(Simple(EventType::kSized));
}

// A move is no size event; the program only reads the position at exit.
void UserMoves(toolkit::Point outerPosition) {
  TheState().window.outerPosition = outerPosition;
  QueueSystem(Simple(EventType::kOther));
}

// Sizes grow with the ratio of the scales and are cut to whole pixels: from 1.0 to 1.5, a width of
// 400 becomes 600 and 333 becomes 499. The old scale must be read before it is overwritten. The
// scale event is queued ahead of the size event.
void UserMovesToScreen(toolkit::Point outerPosition, double scale) {
  State& state = TheState();
  const double ratio = scale / state.displayScale;
  state.window.clientWidth = static_cast<int>(state.window.clientWidth * ratio);
  state.window.clientHeight = static_cast<int>(state.window.clientHeight * ratio);
  state.window.outerPosition = outerPosition;
  state.displayScale = scale;
  QueueOwn(Simple(EventType::kScaleChanged));
  QueueOwn(Simple(EventType::kSized));
}

void SystemMessage(const std::vector<Event>& notifications) {
  if (!notifications.empty()) QueueSystem(notifications.back());
}

const GadgetRecord* FindGadget(int gadget) { return Find(gadget); }

Text TextOf(int gadget) {
  const GadgetRecord* record = Find(gadget);
  return record == nullptr ? Text() : record->def.text;
}

bool HasCall(const std::string& call) { return CallIndex(call) >= 0; }

// Matches the whole entry, number included, and gives its first position. A call that was not made
// gives -1, which is below every real position, so check for it before comparing two positions for
// order.
int CallIndex(const std::string& call) {
  const auto& calls = TheState().calls;
  auto it = std::find(calls.begin(), calls.end(), call);
  return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

}  // namespace quillbox::scripted

// --- the toolkit interface ---------------------------------------------------------
namespace quillbox::toolkit {

using scripted::Scripted;

namespace {

scripted::GadgetRecord* Gadget(int gadget) {
  auto& gadgets = Scripted().gadgets;
  auto it = gadgets.find(gadget);
  return it == gadgets.end() ? nullptr : &it->second;
}

int FontIndex(FontRole role) { return static_cast<int>(role); }

// An empty answer is the user's cancel; none left, too.
RequesterResult NextRequesterAnswer() {
  auto& answers = Scripted().requesterAnswers;
  if (answers.empty()) return {RequesterOutcome::kCancelled, Text()};
  // Each request uses up one answer, an empty one included, so answers must be queued in the order
  // in which the program asks.
  RequesterResult answer{RequesterOutcome::kChosen, answers.front()};
  answers.pop_front();
  if (answer.path.empty()) answer.outcome = RequesterOutcome::kCancelled;
  return answer;
}

}  // namespace

bool InitialiseToolkit() {
  scripted::Log("InitialiseToolkit");
  // The attempt is logged even when the test has told it to fail.
  return !Scripted().failInitialise;
}

void OnDisplayLost(DisplayLostHandler handler, void* data) {
  Scripted().displayLost = handler;
  Scripted().displayLostData = data;
}

void OnEndRequested(EndRequestHandler handler, void* data) {
  Scripted().endRequested = handler;
  Scripted().endRequestedData = data;
}

// Handles are the index plus one, which leaves 0 for "not found". A window with hiddenForSearches
// at 2 is passed over by the next two searches that reach it and can be found by the third. The
// countdown runs whatever title is sought.
WindowHandle FindTopLevelWindow(const Text& title) {
  scripted::Log("FindTopLevelWindow");
  auto& others = Scripted().otherWindows;
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (others[i].hiddenForSearches > 0) {
      others[i].hiddenForSearches -= 1;
      continue;
    }
    if (others[i].title == title) return i + 1;
  }
  return 0;
}

void RestoreAndRaise(WindowHandle window) {
  scripted::Log("RestoreAndRaise");
  auto& others = Scripted().otherWindows;
  // Turns the handle back into an index and ignores 0 or a number beyond the list.
  if (window == 0 || window > others.size()) return;
  others[window - 1].restored = true;
  others[window - 1].raised = true;
}

// A menu counts as open until the next WaitEvent, a requester or message only while its function
// runs.
bool IsAskingTheUser() { return Scripted().dialogsShown > 0 || Scripted().menuShown; }

void RaiseMainWindow() {
  scripted::Log("RaiseMainWindow");
  Scripted().mainWindowRaised += 1;
}

void CreateFont(FontRole role, int points, bool bold) {
  scripted::Log("CreateFont " + std::to_string(FontIndex(role)));
  Scripted().fonts[FontIndex(role)] = {true, points, bold};
}

void SetDefaultFont(FontRole role) { Scripted().defaultFont = role; }

Size OuterSizeForClient(int clientWidth, int clientHeight) {
  return {clientWidth + Scripted().frameExtra.width, clientHeight + Scripted().frameExtra.height};
}

Size PrimaryScreenSize() { return Scripted().screen; }

double DisplayScale() { return Scripted().displayScale; }

int TextWidthNeeded(GadgetKind kind, FontRole role, const Text& text) {
  scripted::Log("TextWidthNeeded");
  const auto& rule = Scripted().textWidthRule;
  // Without a rule from the test, or for an empty text, no width is asked for.
  return rule && !text.empty() ? rule(kind, role, text) : 0;
}

bool OpenMainWindow(const WindowSpec& def) {
  scripted::Log("OpenMainWindow");
  // A refused window leaves its record untouched, so it does not count as open.
  if (Scripted().failOpenWindow) return false;
  auto& window = Scripted().window;
  window.open = true;
  window.title = def.title;
  window.clientWidth = def.clientWidth;
  window.clientHeight = def.clientHeight;
  window.outerPosition = def.outerPosition;
  return true;
}

void AcceptDroppedFiles() {
  scripted::Log("AcceptDroppedFiles");
  Scripted().window.acceptsDrops = true;
}

// Only stores the limits. The present size is not changed until something sets a new one.
void SetClientSizeBounds(int minWidth, int minHeight, int maxHeight) {
  scripted::Log("SetClientSizeBounds");
  auto& window = Scripted().window;
  window.minWidth = minWidth;
  window.minHeight = minHeight;
  window.maxHeight = maxHeight;
  window.boundsSet = true;
}

int ClientWidth() { return Scripted().window.clientWidth; }
int ClientHeight() { return Scripted().window.clientHeight; }
Point OuterPosition() { return Scripted().window.outerPosition; }
WindowState GetWindowState() { return Scripted().window.state; }

// The limited height is what gets logged: with a maximum of 500, a request for 900 appears as
// "SetClientHeight 500". The size event follows even if the height stays the same.
void SetClientHeight(int height) {
  auto& window = Scripted().window;
  if (window.boundsSet) {
    if (height < window.minHeight) height = window.minHeight;
    if (window.maxHeight > 0 && height > window.maxHeight) height = window.maxHeight;
  }
  scripted::Log("SetClientHeight " + std::to_string(height));
  window.clientHeight = height;
  // The window's own resize is reported like any other.
  Event sized;
  sized.type = EventType::kSized;
  Scripted().ownQueue.PostOwn(sized);
}

void ShowMainWindow() {
  scripted::Log("ShowMainWindow");
  Scripted().window.shown = true;
  Scripted().window.state = WindowState::kNormal;
}

void MakeTopmost() {
  scripted::Log("MakeTopmost");
  Scripted().window.topmost = true;
}

void CreateGadget(const GadgetSpec& def) {
  scripted::Log("CreateGadget " + std::to_string(def.number));
  scripted::GadgetRecord record;
  record.def = def;
  // Taken before the number is appended, so the first gadget has index 0.
  record.creationIndex = static_cast<int>(Scripted().creationOrder.size());
  // The default font is fixed at creation. A later SetDefaultFont affects only gadgets created
  // after it.
  record.font = Scripted().defaultFont;
  Scripted().gadgets[def.number] = record;
  Scripted().creationOrder.push_back(def.number);
}

void SetGadgetFont(int gadget, FontRole role) {
  if (auto* record = Gadget(gadget)) record->font = role;
}

void SetTooltip(int gadget, const Text& tip) {
  if (auto* record = Gadget(gadget)) record->tooltip = tip;
}

void SetProgress(int gadget, int percent) {
  if (auto* record = Gadget(gadget)) {
    record->progress = percent;
    // Keeps each value in order, so a test can see the way the bar went and not just where it
    // ended.
    record->progressSteps.push_back(percent);
  }
}

void ShowTaskbarProgress(TaskbarProgress state, int percent) {
  // The percentage is dropped when nothing is shown, so kNone with 40 and kNone with 70 compare
  // equal and the second is not recorded as a change.
  const scripted::State::TaskbarShown shown{state, state == TaskbarProgress::kNone ? 0 : percent};
  if (shown == Scripted().taskbar) return;
  Scripted().taskbar = shown;
  Scripted().taskbarChanges.push_back(shown);
}

void SetAccessibleDescription(int gadget, const Text& description) {
  if (auto* record = Gadget(gadget)) record->description = description;
}

// Raises no event, unlike UserTypes, though both change the same text.
void SetGadgetText(int gadget, const Text& text) {
  if (auto* record = Gadget(gadget)) {
    scripted::Log("SetGadgetText " + std::to_string(gadget));
    record->def.text = text;
  }
}

Text GadgetText(int gadget) {
  auto* record = Gadget(gadget);
  return record == nullptr ? Text() : record->def.text;
}

void SetCheck(int gadget, bool checked) {
  if (auto* record = Gadget(gadget)) {
    scripted::Log("SetCheck " + std::to_string(gadget));
    record->checked = checked;
  }
}

bool IsChecked(int gadget) {
  auto* record = Gadget(gadget);
  return record != nullptr && record->checked;
}

void EnableGadget(int gadget, bool enabled) {
  if (auto* record = Gadget(gadget)) {
    scripted::Log("EnableGadget " + std::to_string(gadget));
    record->enabled = enabled;
  }
}

bool IsGadgetEnabled(int gadget) {
  auto* record = Gadget(gadget);
  return record != nullptr && record->enabled;
}

// Uses the same path as the user's focus changes, so a move made by the program raises the lost
// and gained events too.
void FocusGadget(int gadget) {
  if (Gadget(gadget) == nullptr) return;
  scripted::Log("FocusGadget " + std::to_string(gadget));
  scripted::UserFocuses(gadget);
}

void SetCaret(int gadget, int position) {
  auto* record = Gadget(gadget);
  // Only string fields have a caret; for other gadgets nothing is stored or logged.
  if (record == nullptr || record->def.kind != GadgetKind::kStringField) return;
  scripted::Log("SetCaret " + std::to_string(gadget));
  record->caret = position;
}

FileManagerTexts FileManagerWords() { return Scripted().fileManagerWords; }

LocateTexts LocateWords() { return LocateTexts{u"Locate 7z.exe", u"Locate Zip UI"}; }

// Changes this gadget's own mark only. Gadgets inside a hidden panel keep theirs, and
// IsGadgetShown still says true for them.
void ShowGadget(int gadget, bool shown) {
  auto* record = Gadget(gadget);
  if (record == nullptr) return;
  scripted::Log("ShowGadget " + std::to_string(gadget) + (shown ? " shown" : " hidden"));
  record->shown = shown;
}

bool IsGadgetShown(int gadget) {
  auto* record = Gadget(gadget);
  return record != nullptr && record->shown;
}

int FocusedGadget() { return Scripted().focus; }

void SetAccessibleName(int gadget, const Text& name) {
  auto* record = Gadget(gadget);
  if (record == nullptr) return;
  scripted::Log("SetAccessibleName " + std::to_string(gadget));
  record->accessibleName = name;
}

void SetLabelFor(int label, int gadget) {
  auto* record = Gadget(label);
  // Both gadgets must exist already; a label tied to a gadget that is created later stays without
  // its link.
  if (record == nullptr || Gadget(gadget) == nullptr) return;
  scripted::Log("SetLabelFor " + std::to_string(label));
  record->labelFor = gadget;
}

void MarkAsStatus(int gadget) {
  auto* record = Gadget(gadget);
  if (record == nullptr) return;
  scripted::Log("MarkAsStatus " + std::to_string(gadget));
  record->status = true;
}

// Each value can be left alone with kUnchanged. The position is relative to the parent panel, as
// GadgetScreenRect adds the panels' own positions.
void MoveGadget(int gadget, int x, int y, int width, int height) {
  auto* record = Gadget(gadget);
  if (record == nullptr) return;
  scripted::Log("MoveGadget " + std::to_string(gadget));
  if (x != kUnchanged) record->def.x = x;
  if (y != kUnchanged) record->def.y = y;
  if (width != kUnchanged) record->def.width = width;
  if (height != kUnchanged) record->def.height = height;
}

void SetInnerLeftMargin(int gadget, int pixels) {
  if (auto* record = Gadget(gadget)) record->innerLeftMargin = pixels;
}

void SetHandCursor(int gadget) {
  if (auto* record = Gadget(gadget)) {
    record->handCursor = true;
    scripted::Log("SetHandCursor " + std::to_string(gadget));
  }
}

void SetTextColour(int gadget, TextColour colour) {
  if (auto* record = Gadget(gadget)) {
    scripted::Log("SetTextColour " + std::to_string(gadget));
    record->colour = colour;
  }
}

void ClearList(int gadget) {
  if (auto* record = Gadget(gadget)) {
    scripted::Log("ClearList " + std::to_string(gadget));
    record->items.clear();
    // The old index would point into a list that is gone. Items appended later are not selected by
    // themselves.
    record->selected = -1;
  }
}

void AppendListItem(int gadget, const Text& text) {
  if (auto* record = Gadget(gadget)) record->items.push_back(text);
}

void SelectListItem(int gadget, int index) {
  if (auto* record = Gadget(gadget)) {
    // An index outside the list clears the selection. No event is raised, in contrast to
    // UserSelects.
    record->selected = index >= 0 && index < static_cast<int>(record->items.size()) ? index : -1;
  }
}

int SelectedListItem(int gadget) {
  auto* record = Gadget(gadget);
  return record == nullptr ? -1 : record->selected;
}

// Adds up the positions from the gadget outwards. A gadget at x 10 in a panel at 5, with the
// window at 300 and a client offset of 8, starts at 323. An unknown gadget gives an empty
// rectangle.
Rect GadgetScreenRect(int gadget) {
  auto* record = Gadget(gadget);
  if (record == nullptr) return {};
  int x = record->def.x;
  int y = record->def.y;
  for (int parent = record->def.parent; parent != 0;) {
    auto* panel = Gadget(parent);
    if (panel == nullptr) break;
    x += panel->def.x;
    y += panel->def.y;
    parent = panel->def.parent;
  }
  const auto& state = Scripted();
  x += state.window.outerPosition.x + state.clientOffset.x;
  y += state.window.outerPosition.y + state.clientOffset.y;
  return {x, y, x + record->def.width, y + record->def.height};
}

Point ClientToScreen(int gadget, Point client) {
  const Rect rect = GadgetScreenRect(gadget);
  return {rect.left + client.x, rect.top + client.y};
}

Point CursorPosition() { return Scripted().cursor; }

MenuHandle CreatePopupMenu() {
  // Counts upwards and does not reuse the number of a destroyed menu.
  const MenuHandle handle = Scripted().nextMenu++;
  scripted::Log("CreatePopupMenu " + std::to_string(handle));
  Scripted().menus[handle] = {};
  return handle;
}

void AppendMenuItem(MenuHandle menu, int id, const Text& text) {
  auto it = Scripted().menus.find(menu);
  if (it != Scripted().menus.end()) it->second.items.emplace_back(id, text);
}

// Returns at once, without waiting for a choice; that comes from a later script step. menuShown is
// set before the call is logged, so an onCall hook already finds IsAskingTheUser true.
void ShowPopupMenu(MenuHandle menu, Point screen) {
  auto it = Scripted().menus.find(menu);
  if (it == Scripted().menus.end()) return;
  it->second.timesShown += 1;
  it->second.shownAt = screen;
  Scripted().menuShown = true;
  scripted::Log("ShowPopupMenu " + std::to_string(menu));
}

Text MenuItemText(MenuHandle menu, int id) {
  auto it = Scripted().menus.find(menu);
  if (it == Scripted().menus.end()) return Text();
  for (const auto& [itemId, text] : it->second.items) {
    if (itemId == id) return text;
  }
  return Text();
}

void DestroyPopupMenu(MenuHandle menu) {
  auto it = Scripted().menus.find(menu);
  if (it == Scripted().menus.end()) return;
  scripted::Log("DestroyPopupMenu " + std::to_string(menu));
  // The record stays, so a test can still read the items and how often the menu was shown.
  it->second.destroyed = true;
}

void AddShortcut(Key key, int id) {
  scripted::Log("AddShortcut " + std::to_string(id));
  // A key has one meaning; adding it again replaces the earlier id.
  Scripted().shortcuts[key] = id;
}

// Each pass tries the sources in a fixed order: own events, system events, the next script step,
// news of the watched process, and last a close event.
Event WaitEvent() {
  auto& state = Scripted();
  scripted::Log("WaitEvent");
  // The next event answers a menu that was shown: a choice or a dismissal.
  state.menuShown = false;
  for (;;) {
    // Between events, later starts are served as the real toolkits serve them.
    sys::ServeHandOvers();
    if (!state.ownQueue.Empty()) return state.ownQueue.Take();
    if (!state.systemQueue.Empty()) return state.systemQueue.Take();
    const bool stepReady = !state.script.empty() && (!state.script.front().ready || state.script.front().ready());
    if (stepReady) {
      // Taken off the script before it runs, so a step may add further steps and is not played a
      // second time.
      auto step = std::move(state.script.front().run);
      state.script.pop_front();
      step();
      // Back to the top, so that events raised by the step are handed out before the next step is
      // played.
      continue;
    }
    // Reached only when no step is ready. Each turn returns a process event, and the next call
    // asks the waiting step's condition again.
    if (state.watchedProcess != 0) {
      sys::WaitForProcessNews(state.watchedProcess, kProcessTickMilliseconds);
      state.processEvents += 1;
      Event news;
      news.type = EventType::kProcess;
      news.id = state.watchedProcess;
      return news;
    }
    // Nothing left to play: end the run the way a user closing the window would.
    state.ranDry = true;
    Event close;
    close.type = EventType::kClose;
    return close;
  }
}

void WatchProcess(int process) {
  scripted::Log("WatchProcess");
  // One process is watched at a time; a new one takes the place of the old.
  Scripted().watchedProcess = process;
}

void StopWatchingProcess(int process) {
  auto& state = Scripted();
  // Stopping a process that is no longer the watched one changes nothing, so a late stop cannot
  // end the watch on its successor.
  if (process == 0 || process != state.watchedProcess) return;
  scripted::Log("StopWatchingProcess");
  state.watchedProcess = 0;
}

// A test's onCall hook sees each of these while it is up, as a later start
// would meet it inside the real toolkit's loop.
RequesterResult OpenFileRequester(const Text& title, const Text& startPath, const Text& filter) {
  // Recorded before the call is logged, so a hook can look at the title and start path while the
  // requester counts as open.
  Scripted().requesters.push_back({scripted::RequesterCall::kOpenFile, title, startPath, filter});
  Scripted().dialogsShown += 1;
  scripted::Log("OpenFileRequester");
  Scripted().dialogsShown -= 1;
  return NextRequesterAnswer();
}

RequesterResult FolderRequester(const Text& title, const Text& startFolder) {
  Scripted().requesters.push_back({scripted::RequesterCall::kFolder, title, startFolder, Text()});
  Scripted().dialogsShown += 1;
  scripted::Log("FolderRequester");
  Scripted().dialogsShown -= 1;
  return NextRequesterAnswer();
}

PasswordAnswer PasswordRequester(const PasswordTexts& texts, const Text& password, bool checked) {
  auto& state = Scripted();
  state.passwordRequesters.push_back({texts, password, checked});
  state.dialogsShown += 1;
  scripted::Log("PasswordRequester");
  state.dialogsShown -= 1;
  // With no answer left the user cancels, and the check box stays as the program passed it in.
  if (state.passwordAnswers.empty()) return PasswordAnswer{RequesterOutcome::kCancelled, Text(), checked};
  PasswordAnswer answer = state.passwordAnswers.front();
  state.passwordAnswers.pop_front();
  return answer;
}

bool WarningMessage(const Text& text, const Text& title, const Text& details, const Text& offer) {
  Scripted().messages.push_back({text, title, details, offer});
  Scripted().dialogsShown += 1;
  scripted::Log("WarningMessage");
  Scripted().dialogsShown -= 1;
  // The offer can be taken only if there is one: an empty offer gives false even when takeOffers
  // is set.
  return !offer.empty() && Scripted().takeOffers;
}

void Beep(BeepKind kind) { Scripted().beeps.push_back(kind); }

void ReleaseToolkit() {
  scripted::Log("ReleaseToolkit");
  Scripted().released = true;
}

}  // namespace quillbox::toolkit
