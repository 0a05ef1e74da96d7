/*
 * Plays a user's actions through a Driver and the program's own changes through direct toolkit
 * calls, then compares the events that come out with the wanted ones. Run resets the driver and
 * calls one function from the table in Cases; that function acts, drains the events, has Describe
 * turn them into short lines and compares the lines in order. A mismatch goes into the fault list
 * and the case carries on, so one run can report several. Events left waiting by one step would
 * count against the next comparison, so preparing steps end with a Drain of their own. The
 * watched-program case waits for single events instead, because its process reports in its own
 * time.
 */
#include "toolkit_contract/toolkit_contract.h"

#include <algorithm>

namespace quillbox::contract {
namespace {

using toolkit::Event;
using toolkit::EventType;
using Faults = std::vector<std::string>;
using Lines = std::vector<std::string>;

// The opening brace alone has size 1, so the first line gets no comma: two lines give {sized,
// close}, none give {}.
std::string Joined(const Lines& lines) {
  std::string text = "{";
  for (const std::string& line : lines) text += (text.size() > 1 ? ", " : "") + line;
  return text + "}";
}

Lines Described(const std::vector<Event>& events) {
  Lines lines;
  for (const Event& event : events) lines.push_back(Describe(event));
  return lines;
}

// Order and number both count, so a repeated or additional event is a fault too. An empty wanted
// list demands silence.
void ExpectEvents(Faults& faults, const char* when, const Lines& got, const Lines& wanted) {
  if (got != wanted) faults.push_back(std::string(when) + ": got " + Joined(got) + ", wanted " + Joined(wanted));
}

void ExpectTrue(Faults& faults, bool holds, const std::string& what) {
  if (!holds) faults.push_back(what);
}

// One digit per option, in the order default, explorer, other: 010 means that the second alone is
// checked.
std::string Options() {
  std::string checked;
  for (int option : {kDefaultOption, kExplorerOption, kOtherOption}) checked += toolkit::IsChecked(option) ? '1' : '0';
  return checked;
}

// Starts without a Drain, relying on Reset to leave nothing waiting. One Drain after all the
// changes then covers the whole series.
void ProgramChangesRaiseNoEvent(Driver& driver, Faults& faults) {
  toolkit::SetGadgetText(kNameField, u"archive.zip");
  toolkit::ClearList(kPlacesList);
  toolkit::AppendListItem(kPlacesList, u"four");
  toolkit::AppendListItem(kPlacesList, u"five");
  // Items count from 0, so this picks "five" in the list just refilled with two items.
  toolkit::SelectListItem(kPlacesList, 1);
  toolkit::SetCheck(kKeepCheck, true);
  toolkit::SetCheck(kExplorerOption, true);
  toolkit::EnableGadget(kPlaceButton, false);
  toolkit::EnableGadget(kPlaceButton, true);
  // Taken before the move because it serves twice: its width plus 30 for the change, and its bare
  // width to put the field back. The rectangle is in screen coordinates, so just the difference of
  // its edges is used and the position stays kUnchanged.
  const toolkit::Rect field = toolkit::GadgetScreenRect(kNameField);
  toolkit::MoveGadget(kNameField, toolkit::kUnchanged, toolkit::kUnchanged, field.right - field.left + 30,
                      toolkit::kUnchanged);
  // Drained before the field is moved back, so that second move is outside this comparison.
  ExpectEvents(faults, "after the program's changes", Described(driver.Drain()), {});
  toolkit::MoveGadget(kNameField, toolkit::kUnchanged, toolkit::kUnchanged, field.right - field.left,
                      toolkit::kUnchanged);
  ExpectTrue(faults, toolkit::GadgetText(kNameField) == u"archive.zip", "the name field lost the program's text");
  ExpectTrue(faults, toolkit::SelectedListItem(kPlacesList) == 1, "the list lost the program's choice");
  ExpectTrue(faults, toolkit::IsChecked(kKeepCheck), "the keep box lost the program's check");
  // Also shows that a check made by the program clears the other options of the group, not just
  // one made by a click.
  ExpectTrue(faults, Options() == "010", "the options are " + Options() + ", not 010");
}

// The system's own focus notifications are the toolkit's to pass on or not;
// the name field's own focus kinds are the contract.
void ProgramFocusRaisesTheOwnFocusKinds(Driver& driver, Faults& faults) {
  // Reset leaves the focus on the place button, so the first call brings it into the name field
  // and the second takes it out again.
  toolkit::FocusGadget(kNameField);
  toolkit::FocusGadget(kPlaceButton);
  std::vector<Event> events = driver.Drain();
  // Drops the system's focus kinds for whichever gadget they name. The type is tested first
  // because the kind describes gadget events. Anything else that slipped in stays and fails the
  // comparison.
  std::erase_if(events, [](const Event& event) {
    return event.type == EventType::kGadget &&
           (event.kind == toolkit::GadgetEventKind::kFocusGained || event.kind == toolkit::GadgetEventKind::kFocusLost);
  });
  ExpectEvents(faults, "the focus moved in and out", Described(events),
               {"gadget 5 own-focus-gained", "gadget 5 own-focus-lost"});
}

void OnlyTheLastNotificationOfTypingIsAnEvent(Driver& driver, Faults& faults) {
  toolkit::SetGadgetText(kNameField, u".zip");
  toolkit::FocusGadget(kNameField);
  // With the caret at 0 the typed character lands before the text, which turns .zip into a.zip.
  toolkit::SetCaret(kNameField, 0);
  // Discards what the focus change raised, such as the field's own-focus-gained, so that the next
  // Drain holds the typing alone.
  driver.Drain();
  driver.TypeCharacter(kNameField, u'a');
  ExpectEvents(faults, "a character typed", Described(driver.Drain()), {"gadget 5 text-changed"});
  ExpectTrue(faults, toolkit::GadgetText(kNameField) == u"a.zip", "the typed character is not in the field");
}

// Close and size come through the toolkit's own queue, where one equal to the
// last waiting is not queued again; a toolkit that serves that queue first
// hands them over before the clicks that came earlier.
void TheOwnQueueIsServedFirstWithoutTwins(Driver& driver, Faults& faults) {
  driver.Click(kPlaceButton);
  driver.Click(kPlaceButton);
  driver.Resize(380, 200);
  // A second size, different from the first, still yields an equal "sized" event, because the
  // event as compared here carries no measurements.
  driver.Resize(380, 220);
  driver.CloseBox();
  driver.CloseBox();
  // Both orders hold one "sized" and one "close" for two of each, but two clicks: the clicks do
  // not pass through the queue that drops twins.
  const Lines ownFirst = {"sized", "close", "gadget 3 clicked", "gadget 3 clicked"};
  const Lines inArrival = {"gadget 3 clicked", "gadget 3 clicked", "sized", "close"};
  ExpectEvents(faults, "two clicks, resizes and close requests", Described(driver.Drain()),
               driver.ServesOwnQueueFirst() ? ownFirst : inArrival);
  // One event stands for both resizes, so the size has to be asked of the toolkit, which must give
  // the later 220 and not 200.
  ExpectTrue(faults, toolkit::ClientHeight() == 220, "the last resize did not hold");
}

void ClicksFollowTheGadgetsKinds(Driver& driver, Faults& faults) {
  struct Click {
    int gadget;
    bool twice;
    Lines wanted;
  };
  // The rows run in turn on the same window. The keep box is clicked once here and the check after
  // the loop depends on that: a further row clicking it would turn the box back.
  const Click clicks[] = {
      {kPlaceButton, false, {"gadget 3 clicked"}},
      {kKeepCheck, false, {"gadget 4 clicked"}},
      {kToggle, false, {"gadget 11 clicked"}},
      {kToggle,
       true,
       {"gadget 11 clicked", "gadget 11 double-clicked"}},  // a double click is a click and a double click
  };
  for (const Click& click : clicks) {
    if (click.twice) {
      driver.DoubleClick(click.gadget);
    } else {
      driver.Click(click.gadget);
    }
    // Kept in a named string because ExpectEvents takes a plain pointer, which must stay valid
    // through the call.
    const std::string when = std::string(click.twice ? "double click on " : "click on ") + std::to_string(click.gadget);
    ExpectEvents(faults, when.c_str(), Described(driver.Drain()), click.wanted);
  }
  ExpectTrue(faults, toolkit::IsChecked(kKeepCheck), "the keep box did not check itself");
  driver.Click(kKeepCheck);
  // The event of this second click has the form already checked in the table, so it is dropped and
  // the box's state alone is examined.
  driver.Drain();
  ExpectTrue(faults, !toolkit::IsChecked(kKeepCheck), "the keep box did not clear itself");
}

// Only the option the user checks reports it; the others of its panel clear.
void OptionButtonsOfAPanelAreOneGroup(Driver& driver, Faults& faults) {
  // Gives the group a known start, 100, so that the clicks have to move the check to 010 and then
  // to 001.
  toolkit::SetCheck(kDefaultOption, true);
  driver.Drain();
  driver.Click(kExplorerOption);
  ExpectEvents(faults, "click on the second option", Described(driver.Drain()), {"gadget 19 clicked"});
  ExpectTrue(faults, Options() == "010", "after the second option: " + Options());
  driver.Click(kOtherOption);
  ExpectEvents(faults, "click on the third option", Described(driver.Drain()), {"gadget 20 clicked"});
  ExpectTrue(faults, Options() == "001", "after the third option: " + Options());
}

void TheListReportsTheUsersChoice(Driver& driver, Faults& faults) {
  // Item 1 is the second. Reset leaves the first chosen, so this is a real change of selection.
  driver.ChooseItem(kPlacesList, 1);
  ExpectEvents(faults, "the second item chosen", Described(driver.Drain()), {"gadget 2 selection-changed"});
  ExpectTrue(faults, toolkit::SelectedListItem(kPlacesList) == 1, "the list does not hold the user's choice");
}

void MinimisingRaisesNoSizeEventRestoringDoes(Driver& driver, Faults& faults) {
  driver.Minimise();
  // Drained before Restore, so a "sized" raised by minimising shows up here and cannot pass for
  // the one that restoring must raise.
  ExpectEvents(faults, "minimised", Described(driver.Drain()), {});
  ExpectTrue(faults, toolkit::GetWindowState() == toolkit::WindowState::kMinimised, "the window is not minimised");
  driver.Restore();
  ExpectEvents(faults, "restored", Described(driver.Drain()), {"sized"});
  ExpectTrue(faults, toolkit::GetWindowState() == toolkit::WindowState::kNormal, "the window is not restored");
}

void TheCloseBoxIsARequest(Driver& driver, Faults& faults) {
  driver.CloseBox();
  ExpectEvents(faults, "the close box", Described(driver.Drain()), {"close"});
  // The window must still answer with its width after the request; closing it is left to the
  // program. The figure also binds drivers to start with a client width of 380.
  ExpectTrue(faults, toolkit::ClientWidth() == 380, "the window went with its close request");
}

// While a program runs watched, its output and end come as process events
// and the user's input still comes in between.
void AWatchedProgramsNewsComesBetweenTheUsersInput(Driver& driver, Faults& faults) {
  sys::RunRequest echo;
#ifdef _WIN32
  echo.program = u"cmd.exe";
  echo.parameters = u"/c echo watched";
#else
  echo.program = u"/bin/sh";
  echo.parameters = u"-c \"echo watched\"";
#endif
  const sys::ProcessId process = sys::StartWatchedProgram(echo);
  // Process 0 means that nothing started, so the early return leaves nothing to stop or release.
  if (process == 0) {
    faults.push_back("the watched program did not start");
    return;
  }
  toolkit::WatchProcess(process);
  // Clicked before the first wait. The click and the program's end may arrive in either order, so
  // the loop runs until both were seen or 300 waits have passed.
  driver.Click(kPlaceButton);
  std::string output;
  bool ended = false, clicked = false;
  // A wait returns at least every tick while a program is watched.
  for (int wait = 0; wait < 300 && !(ended && clicked); ++wait) {
    const Event event = toolkit::WaitEvent();
    if (event.type == EventType::kProcess) {
      ExpectTrue(faults, event.id == process, "news of process " + std::to_string(event.id));
      const sys::ProcessNews news = sys::TakeProcessNews(process);
      // Output may come in pieces over several events, so it is gathered, and the end is
      // remembered once it has been reported.
      output += news.output;
      ended = ended || news.ended;
    } else if (Describe(event) == "gadget 3 clicked") {
      clicked = true;
    }
  }
  // Reached after a loop that ran out of waits as well, so the process is let go before the faults
  // are recorded. The toolkit stops watching while the process id is still held.
  toolkit::StopWatchingProcess(process);
  sys::ReleaseProcess(process);
  ExpectTrue(faults, ended, "the program's end never came");
  ExpectTrue(faults, clicked, "the click never came while the program ran");
  // Searched for rather than compared whole, because echo adds a line ending that differs between
  // the systems.
  ExpectTrue(faults, output.find("watched") != std::string::npos, "the program's output was " + output);
}

}  // namespace

// The cases compare these words literally, so changing one means changing the wanted lines too.
// The switch has no default, which lets a compiler warn about a kind added later; a value outside
// the enumeration gives "?".
const char* KindName(toolkit::GadgetEventKind kind) {
  using K = toolkit::GadgetEventKind;
  switch (kind) {
    case K::kClicked: return "clicked";
    case K::kDoubleClicked: return "double-clicked";
    case K::kFocusGained: return "focus-gained";
    case K::kFocusLost: return "focus-lost";
    case K::kTextChanged: return "text-changed";
    case K::kSelectionChanged: return "selection-changed";
    case K::kAboutToRedraw: return "about-to-redraw";
    case K::kOutOfRoom: return "out-of-room";
    case K::kScrolled: return "scrolled";
    case K::kDirectionChanged: return "direction-changed";
    case K::kOwnFocusGained: return "own-focus-gained";
    case K::kOwnFocusLost: return "own-focus-lost";
  }
  return "?";
}

// Two events that differ in a detail left out here compare as equal. A process event omits its id,
// for instance, and the watched-program case checks that id itself.
std::string Describe(const Event& event) {
  switch (event.type) {
    case EventType::kGadget: return "gadget " + std::to_string(event.gadget) + " " + KindName(event.kind);
    case EventType::kClose: return "close";
    case EventType::kSized: return "sized";
    case EventType::kMenu: return "menu " + std::to_string(event.id);
    case EventType::kRightButtonUp: return "right " + std::to_string(event.gadget);
    case EventType::kContextMenuKey: return "menu key " + std::to_string(event.gadget);
    case EventType::kFilesDropped: return "dropped";
    case EventType::kProcess: return "process";
    case EventType::kScaleChanged: return "scale";
    case EventType::kOther: return "other";
    case EventType::kNone: return "none";
  }
  return "none";
}

const std::vector<Case>& Cases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Names should still differ once TestName has reduced them to letters, digits and
  // underscores.
  static const std::vector<Case> cases = {
      {"program-made changes raise no event", ProgramChangesRaiseNoEvent},
      {"the program moving the focus raises the name field's own focus kinds", ProgramFocusRaisesTheOwnFocusKinds},
      {"of the notifications of one typed character only the last is an event",
       OnlyTheLastNotificationOfTypingIsAnEvent},
      {"the own queue is served first and holds no twin at its end", TheOwnQueueIsServedFirstWithoutTwins},
      {"clicks are reported as the gadgets' kinds say", ClicksFollowTheGadgetsKinds},
      {"the option buttons of a panel form one group", OptionButtonsOfAPanelAreOneGroup},
      {"the drop-down list reports the user's choice", TheListReportsTheUsersChoice},
      {"minimising raises no size event, restoring does", MinimisingRaisesNoSizeEventRestoringDoes},
      {"the close box is a request", TheCloseBoxIsARequest},
      {"a watched program's news comes as events between the user's input",
       AWatchedProgramsNewsComesBetweenTheUsersInput},
  };
  return cases;
}

// For example, "the user's choice" becomes the_user_s_choice.
std::string TestName(const Case& which) {
  std::string name;
  for (const char* c = which.name; *c != 0; ++c) {
    // Plain ASCII ranges, so the result does not depend on the locale.
    const bool word = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (word) {
      name += *c;
    } else if (!name.empty() && name.back() != '_') {
      // A run of other characters gives a single underscore, as the comma and blank in "event,
      // restoring" do, and none is put at the start.
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

std::vector<std::string> Run(Driver& driver, const Case& which) {
  // Comes first so that a case does not inherit gadget states or waiting events from the one
  // before it.
  driver.Reset();
  std::vector<std::string> faults;
  which.run(driver, faults);
  return faults;
}

}  // namespace quillbox::contract
