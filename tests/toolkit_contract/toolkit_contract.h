// The event contract every toolkit keeps with the program, as one table of
// cases. The scripted toolkit, GTK and Win32 each run it through a driver
// that knows how its own toolkit performs a user's action; the program's own
// changes are the toolkit calls themselves, the same everywhere.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/toolkit.h"

namespace quillbox::contract {

// The gadgets a driver builds before each case, numbered as in the program's
// window: the places list, the place button, the keep box, the name field,
// the clickable toggle and the viewer panel with its three options.
inline constexpr int kPlacesList = 2, kPlaceButton = 3, kKeepCheck = 4, kNameField = 5, kToggle = 11;
inline constexpr int kViewerPanel = 13, kDefaultOption = 18, kExplorerOption = 19, kOtherOption = 20;
// The items of the places list at the start of each case; the first chosen.
inline constexpr int kPlaceItems = 3;

class Driver {
 public:
  virtual ~Driver() = default;
  // The gadgets above, the list filled, nothing waiting, the focus on the place button.
  virtual void Reset() = 0;
  // A user's actions on the window.
  virtual void Click(int gadget) = 0;
  virtual void DoubleClick(int gadget) = 0;
  virtual void TypeCharacter(int gadget, char16_t character) = 0;  // into the focused string field
  virtual void ChooseItem(int gadget, int item) = 0;               // of the drop-down list
  virtual void Resize(int clientWidth, int clientHeight) = 0;
  virtual void CloseBox() = 0;
  virtual void Minimise() = 0;
  virtual void Restore() = 0;
  // Whether a wait serves the toolkit's own queue before the system's, as
  // Windows does; GTK hands its events over in the order they came.
  virtual bool ServesOwnQueueFirst() const { return true; }
  // Every event the toolkit has for the program now, in order; none blocks.
  virtual std::vector<toolkit::Event> Drain() = 0;
};

// A gadget event's kind as the cases and the drivers' logs write it: "clicked".
const char* KindName(toolkit::GadgetEventKind kind);
// An event as the cases write it: "gadget 2 selection-changed", "sized", "close", "menu 7".
std::string Describe(const toolkit::Event& event);

struct Case {
  const char* name;
  // The case against the driver's toolkit: each fault as one line.
  void (*run)(Driver& driver, std::vector<std::string>& faults);
};

const std::vector<Case>& Cases();

inline void PrintTo(const Case& which, std::ostream* out) { *out << which.name; }

// The case's name as a test name: its words joined by underscores.
std::string TestName(const Case& which);

// Runs one case from a fresh start; no faults when the toolkit keeps it.
std::vector<std::string> Run(Driver& driver, const Case& which);

}  // namespace quillbox::contract
