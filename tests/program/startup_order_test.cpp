// The start-up and shutdown order as the steps of every part see it: at each
// of the frame's own window calls, what the steps before it have done.
#include <gtest/gtest.h>

#include <map>

#include "platform/system.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::ProgramTest;

class StartUpOrderTest : public ProgramTest {
 protected:
  struct Snapshot {
    std::string directory;
    bool settingsLoaded = false;
    bool packingListWritten = false;
    bool placesLoaded = false;
    bool commandRead = false;
    bool viewerSet = false;
    bool placesShown = false;
    Text commandText;
    Text actionText;
    bool settingsSaved = false;
  };

  Snapshot Take() {
    Snapshot now;
    now.directory = Utf8FromText(sys::CurrentDirectory() + sys::PathSeparator());
    now.settingsLoaded = !program.settings.document.empty();
    now.packingListWritten = Exists(runtimeFolder + "PackList.txt");
    for (const PlaceEntry& entry : program.places.PlacesList) now.placesLoaded |= entry.Folder == u"/kept/";
    now.commandRead = program.archive.ZipCommand == u"/usr/bin/7z";
    now.viewerSet = toolkit::IsChecked(ExplorerOption);
    const scripted::GadgetRecord* combo = scripted::FindGadget(PlacesCombo);
    now.placesShown = combo != nullptr && !combo->items.empty();
    now.commandText = scripted::TextOf(CommandText);
    now.actionText = scripted::TextOf(ActionButton);
    now.settingsSaved = SettingsText(SettingsBesideProgram()).find("KeepPos") != std::string::npos;
    return now;
  }
};

TEST_F(StartUpOrderTest, EachStepFindsTheStepsBeforeItDone) {
  WriteSettings(SettingsBesideProgram(),
                "[Command]\r\nZipCommand=/usr/bin/7z\r\n[Viewer]\r\nSelected=1\r\n[MRU]\r\nmru1=/kept/\r\n");
  const std::string packed = scratch + "packme.txt";
  WriteFile(packed, "data");
  SetParameters({TextFromUtf8(packed)});

  std::map<std::string, Snapshot> seen;  // at the first call of each kind
  bool lockedBeforeTheDisplay = false;
  Scripted().onCall = [&](const std::string& call) {
    if (seen.count(call) == 0) seen[call] = Take();
    if (call == "InitialiseToolkit") lockedBeforeTheDisplay = Exists(runtimeFolder + "Quillbox.lock");
  };
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
  EXPECT_EQ(Run(), 0);

  // The single-instance guard comes before the display is opened, and the
  // display before anything is read, written or changed.
#ifndef _WIN32  // a lock file only on POSIX; Windows's mutex leaves no file to look at
  EXPECT_TRUE(lockedBeforeTheDisplay);
#endif
  const Snapshot& search = seen.at("InitialiseToolkit");
  EXPECT_EQ(search.directory, otherFolder);
  EXPECT_FALSE(search.settingsLoaded);
  EXPECT_FALSE(search.packingListWritten);

  // The window is built on the loaded settings, packing list and places,
  // before the packer command and the viewer are read.
  const Snapshot& open = seen.at("OpenMainWindow");
  EXPECT_EQ(open.directory, programFolder);
  EXPECT_TRUE(open.settingsLoaded);
  EXPECT_TRUE(open.packingListWritten);
  EXPECT_TRUE(open.placesLoaded);
  EXPECT_FALSE(open.commandRead);

  // Shown once the command and the viewer are read, before the places are shown.
  const Snapshot& show = seen.at("ShowMainWindow");
  EXPECT_TRUE(show.commandRead);
  EXPECT_TRUE(show.viewerSet);
  EXPECT_FALSE(show.placesShown);

  // The hand cursor follows the places and comes before the packer display.
  const Snapshot& hand = seen.at("SetHandCursor 11");
  EXPECT_TRUE(hand.placesShown);
  EXPECT_TRUE(hand.commandText.empty());

  // The packer display comes before the action button's caption.
  const Snapshot& packer = seen.at("SetGadgetText 16");
  EXPECT_TRUE(packer.actionText.empty());

  // The loop starts with everything in place.
  const Snapshot& loop = seen.at("WaitEvent");
  EXPECT_FALSE(loop.commandText.empty());
  EXPECT_FALSE(loop.actionText.empty());
  // Last, the focus to the name field with its caret before the starting ".zip".
  const auto waitIndex = static_cast<std::size_t>(scripted::CallIndex("WaitEvent"));
  EXPECT_EQ(Scripted().calls[waitIndex - 2], "FocusGadget 5");
  EXPECT_EQ(Scripted().calls[waitIndex - 1], "SetCaret 5");
  EXPECT_EQ(scripted::FindGadget(NameField)->caret, 0);

  // Saved before the toolkit lets go.
  EXPECT_FALSE(loop.settingsSaved);
  EXPECT_TRUE(seen.at("ReleaseToolkit").settingsSaved);
}

}  // namespace
}  // namespace quillbox
