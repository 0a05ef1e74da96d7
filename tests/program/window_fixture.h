// A started program for the tests of the places, the name row and the
// settings panel: real folders in the scratch area, the user's actions played
// through the event loop one at a time, and the gadgets looked at afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/event_loop.h"
#include "frame/startup.h"
#include "program/native_paths.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"

namespace quillbox::testing {

class WindowTest : public ProgramTest {
 protected:
  // Starts the program with this settings text (none when empty).
  void StartWith(std::string_view iniText) {
    if (!iniText.empty()) WriteSettings(SettingsFile(), iniText);
    ASSERT_TRUE(Start());
    Handle();
  }

  // Runs the loop's turn for every event waiting, as the event loop would.
  void Handle() {
    auto& state = scripted::Scripted();
    while (!state.ownQueue.Empty() || !state.systemQueue.Empty()) HandleEvent(program, toolkit::WaitEvent());
  }

  // A path in the scratch area; `name` has "/" between folders, the path the
  // system's separator.
  std::string Path(std::string name) const {
    std::replace(name.begin(), name.end(), '/', kSeparator[0]);
    return scratch + name;
  }
  // A folder in the scratch area, made when missing; its path ends with the separator.
  std::string Folder(const std::string& name) {
    std::filesystem::create_directories(FileSystemPath(Path(name)));
    return Path(name) + kSeparator;
  }
  void File(const std::string& name) { WriteFile(Path(name), "PK"); }

  static std::vector<std::string> ComboItems() {
    std::vector<std::string> items;
    for (const Text& item : scripted::FindGadget(PlacesCombo)->items) items.push_back(Utf8FromText(item));
    return items;
  }
  std::string CurrentPlace() const { return Utf8FromText(program.places.CurrentPlace); }
  static std::string TextOf(int gadget) { return Utf8FromText(scripted::TextOf(gadget)); }
  static bool Checked(int gadget) { return scripted::FindGadget(gadget)->checked; }
  static bool Enabled(int gadget) { return scripted::FindGadget(gadget)->enabled; }
};

}  // namespace quillbox::testing
