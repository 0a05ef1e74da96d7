// The places list: loading section MRU, the user's ways of changing the list
// through the combo box, the place button, the check box, the place menu and
// dropped items, and the section written at exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/native_paths.h"
#include "program/window_fixture.h"
#include "window/places.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::kSeparator;
using testing::PathFromUtf8;
using testing::Utf8FromPath;
using testing::WindowTest;

// SavedMru reads the list from the saved file, ExpectPlaces compares it on screen and in the
// program. The tests script a user action and let Handle process it before they look.
class PlacesTest : public WindowTest {
 protected:
  // The key lines of section MRU in the saved file, in file order.
  std::vector<std::string> SavedMru() {
    std::vector<std::string> lines;
    bool inMru = false;
    std::string text = SettingsText(SettingsFile());
    std::size_t start = 0;
    // A last line without a line ending runs to the end of the text; start then lies past the size
    // and the loop ends.
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      if (!line.empty() && line.front() == '[') {
        // Each header sets the flag anew, so a section after [MRU] ends the gathering, while a
        // second [MRU] would add its lines. The comparison is exact, case included.
        inMru = line == "[MRU]";
      } else if (inMru && !line.empty()) {
        lines.push_back(line);
      }
      start = end + 2;
    }
    return lines;
  }

  // The combo box, CurrentPlace and the check box all show the list.
  void ExpectPlaces(const std::vector<std::string>& folders, bool firstKept) {
    EXPECT_EQ(ComboItems(), folders);
    EXPECT_EQ(scripted::FindGadget(PlacesCombo)->selected, 0);
    EXPECT_EQ(CurrentPlace(), folders.front());
    // A kept first place shows the box ticked and disabled, one not kept shows it clear and
    // enabled.
    EXPECT_EQ(Checked(KeepCheck), firstKept);
    EXPECT_EQ(Enabled(KeepCheck), !firstKept);
    // A fatal check, because the next line reads the front element.
    ASSERT_EQ(program.places.PlacesList.size(), folders.size());
    EXPECT_EQ(program.places.PlacesList.front().Keep, firstKept ? 1 : 0);
  }
};

// Each case is loaded, shown and saved again. Reading stops at the first line without a value,
// whether the equals sign is missing or nothing follows it. If that leaves no place, the desktop
// is used, and what was loaded counts as kept.
TEST_F(PlacesTest, LoadsSectionMruUpToTheFirstEmptyValueAndWritesItBack) {
  const std::string desktop = DesktopPlace();
  struct Case {
    const char* name;
    // The body of the section; when it is empty, the header is left out of the file too.
    std::string mru;
    std::vector<std::string> places;
  } cases[] = {
      {"gaps in the numbers", "mru1=C:\\A\\\r\nmru3=D:\\B\\\r\n", {"C:\\A\\", "D:\\B\\"}},
      {"a line without equals sign", "mru1=C:\\A\\\r\nstray line\r\nmru2=D:\\B\\\r\n", {"C:\\A\\"}},
      {"an empty value", "mru1=C:\\A\\\r\nmru2=\r\nmru3=D:\\B\\\r\n", {"C:\\A\\"}},
      {"an empty first value", "mru1=\r\nmru2=D:\\B\\\r\n", {desktop}},
      {"comments", "; kept folders\r\nmru1=/srv/a/\r\n;mru2=/old/\r\nmru2=/srv/b/\r\n", {"/srv/a/", "/srv/b/"}},
      {"no trailing separator", "mru1=/srv/archives\r\n", {"/srv/archives"}},
      {"keys in line order, whatever their names", "zz=/srv/z/\r\nmru1=/srv/a/\r\n", {"/srv/z/", "/srv/a/"}},
      {"no such section", "", {desktop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartWith("[Main]\r\nWidth=380\r\n" + (c.mru.empty() ? std::string() : "[MRU]\r\n" + c.mru));
    ExpectPlaces(c.places, true);
    ShutDown(program);
    // The saved keys are numbered afresh from 1: mru1 and mru3 come back as mru1 and mru2, and the
    // key zz comes back as mru1.
    std::vector<std::string> written;
    for (std::size_t i = 0; i < c.places.size(); ++i)
      written.push_back("mru" + std::to_string(i + 1) + "=" + c.places[i]);
    EXPECT_EQ(SavedMru(), written);
  }
}

// Each step builds on the list the step before left. Choosing moves an entry to the front,
// browsing puts a new entry in front even when the list has an equal one, and removing takes the
// front entry only.
TEST_F(PlacesTest, ChooseBrowseKeepRemoveAndDropInOneRun) {
  const std::string a = Folder("A");
  const std::string b = Folder("B");
  const std::string c = Folder("C");
  const std::string d = Folder("D");
  const std::string e = Folder("E");
  File("E/Old.ZIP");
  File("notes.txt");
  StartWith("[MRU]\r\nmru1=" + a + "\r\nmru2=" + b + "\r\n");
  ExpectPlaces({a, b}, true);

  // A kept place chosen in the combo box keeps its flag.
  scripted::UserSelects(PlacesCombo, 1);
  Handle();
  ExpectPlaces({b, a}, true);

  // The requester starts at the current place; the folder gets its separator.
  Scripted().requesterAnswers.push_back(TextFromUtf8(Path("C")));
  scripted::UserClicks(PlaceButton);
  Handle();
  ASSERT_EQ(Scripted().requesters.size(), 1u);
  EXPECT_EQ(Scripted().requesters[0].kind, scripted::RequesterCall::kFolder);
  EXPECT_EQ(Scripted().requesters[0].title, u"Target");
  EXPECT_EQ(Utf8FromText(Scripted().requesters[0].start), b);
  ExpectPlaces({c, b, a}, false);

  // A folder already in the list comes again, not kept.
  Scripted().requesterAnswers.push_back(TextFromUtf8(a));
  scripted::UserClicks(PlaceButton);
  Handle();
  // The new entry for A starts unkept while the old one at the end keeps its flag, so the flag
  // belongs to the entry and not to the path.
  ExpectPlaces({a, c, b, a}, false);

  // Ticking the check box keeps the place, and the box can no longer be unticked.
  scripted::UserClicks(KeepCheck);
  Handle();
  // Only the front entry gains the flag; c behind it stays unkept, as choosing it next shows.
  ExpectPlaces({a, c, b, a}, true);
  scripted::UserClicks(KeepCheck);
  Handle();
  ExpectPlaces({a, c, b, a}, true);

  scripted::UserSelects(PlacesCombo, 1);
  Handle();
  ExpectPlaces({c, a, b, a}, false);

  // "Remove from list" takes the current place away.
  scripted::UserChoosesMenuItem(kRemovePlaceCommand);
  Handle();
  // c is gone and the kept a behind it becomes the current place, so the check box is ticked
  // again.
  ExpectPlaces({a, b, a}, true);

  // A cancelled requester changes nothing.
  scripted::UserClicks(PlaceButton);
  // No answer was queued for this click, which counts as a cancel.
  Handle();
  ExpectPlaces({a, b, a}, true);

  // Dropping: a folder, then an archive file, then a file that is neither.
  scripted::UserDrops({TextFromUtf8(Path("D"))});
  Handle();
  ExpectPlaces({d, a, b, a}, false);
  EXPECT_EQ(TextOf(NameField), ".zip");
  // Two items in one drop: the archive gives its folder and its name, and the folder A that came
  // with it adds nothing.
  scripted::UserDrops({TextFromUtf8(Path("E/Old.ZIP")), TextFromUtf8(a)});
  Handle();
  ExpectPlaces({e, d, a, b, a}, false);
  EXPECT_EQ(TextOf(NameField), "Old.ZIP");
  scripted::UserDrops({TextFromUtf8(Path("notes.txt"))});
  Handle();
  ExpectPlaces({e, d, a, b, a}, false);
  // Exactly one beep for the whole run, so none of the earlier steps warned.
  EXPECT_EQ(Scripted().beeps, std::vector<toolkit::BeepKind>{toolkit::BeepKind::kWarning});

  ShutDown(program);
  // The list ends as e, d, a, b, a. e and d were never kept, so only the last three are written,
  // and both entries for A stay because equal paths are not merged.
  EXPECT_EQ(SavedMru(), (std::vector<std::string>{"mru1=" + a, "mru2=" + b, "mru3=" + a}));
}

TEST_F(PlacesTest, ABrowsedFolderOfAnyLengthIsKeptWhole) {
  // Each round adds 51 characters to the first 4, so the loop stops at 616, and the full path is
  // longer still.
  std::string deep = "deep";
  while (deep.size() < 600) deep += "/" + std::string(50, 'b');
  const std::string folder = Folder(deep);
  StartWith("");
  Scripted().requesterAnswers.push_back(TextFromUtf8(folder));
  scripted::UserClicks(PlaceButton);
  Handle();
  ExpectPlaces({folder, DesktopPlace()}, false);
}

TEST_F(PlacesTest, RemovingTheOnlyPlaceBringsBackTheDesktop) {
  const std::string a = Folder("A");
  StartWith("[MRU]\r\nmru1=" + a + "\r\n");
  // Removing the last entry must not leave the list empty: the desktop takes its place and counts
  // as kept.
  scripted::UserChoosesMenuItem(kRemovePlaceCommand);
  Handle();
  ExpectPlaces({DesktopPlace()}, true);
}

// Works its way to a list without a kept entry: X is browsed to, then the kept old place is chosen
// back to the front and removed.
TEST_F(PlacesTest, ARunWithoutKeptPlacesWritesNoSectionMru) {
  const std::string x = Folder("X");
  StartWith("[MRU]\r\nmru1=/srv/old/\r\n");
  Scripted().requesterAnswers.push_back(TextFromUtf8(x));
  scripted::UserClicks(PlaceButton);
  Handle();
  scripted::UserSelects(PlacesCombo, 1);
  Handle();
  scripted::UserChoosesMenuItem(kRemovePlaceCommand);
  Handle();
  ExpectPlaces({x}, false);
  ShutDown(program);
  // The section must be gone from the file, header included, although the run began with one.
  EXPECT_FALSE(HasSection(SettingsFile(), "MRU"));

  Restart();
  StartWith("");
  ExpectPlaces({DesktopPlace()}, true);
}

TEST_F(PlacesTest, DroppedItems) {
  const std::string work = Folder("Work");
  // A real folder with an archive's name: being a folder must win over the ending.
  const std::string zipFolder = Folder("Work/report.zip");
  File("Work/Old.ZIP");
  File("Work/pack.7z");
  File("Work/notes.txt");
  // Deeper than any 260-character limit: the path is kept whole.
  std::string deep = "deep";
  while (deep.size() < 320) deep += "/" + std::string(40, 'n');
  // The part below the scratch root has 332 characters, 4 plus eight times 41.
  const std::string deepFolder = Folder(deep);
  File(deep + "/far.zip");
#ifndef _WIN32
  // Characters that no Windows name holds are ordinary here.
  const std::string barFolder = Folder("Work/old|new");
  File("Work/old|new/in.7z");
  File("Work/back\\slash.zip");
  File("Work/say \"hi\".zip");
#endif
  // The root already ends in its separator, and no second one may be added.
  const std::string topFolder = Utf8FromPath(root.root_path());
  struct Case {
    const char* name;
    std::string dropped;
    std::string place;  // empty: nothing changes and the warning beep sounds
    // The text expected in the name field: the dropped archive's own name, or .zip for a folder
    // and for a refused drop.
    std::string nameField;
  } cases[] = {
      {"a folder", Path("Work"), work, ".zip"},
      {"a folder with its separator", work, work, ".zip"},
      {"a folder whose name ends in .zip", Path("Work/report.zip"), zipFolder, ".zip"},
      {"an archive, extension in capitals", Path("Work/Old.ZIP"), work, "Old.ZIP"},
      {"a 7z archive", Path("Work/pack.7z"), work, "pack.7z"},
      {"an archive that is not there", Path("Gone/new.zip"), Path("Gone") + kSeparator, "new.zip"},
      {"the root folder", topFolder, topFolder, ".zip"},
      {"a deep folder", Path(deep), deepFolder, ".zip"},
      {"an archive in a deep folder", Path(deep + "/far.zip"), deepFolder, "far.zip"},
#ifndef _WIN32
      {"an archive in a folder with a bar", Path("Work/old|new/in.7z"), barFolder, "in.7z"},
      {"an archive with a backslash", Path("Work/back\\slash.zip"), work, "back\\slash.zip"},
      {"an archive with double quotes", Path("Work/say \"hi\".zip"), work, "say \"hi\".zip"},
#endif
      {"a text file", Path("Work/notes.txt"), "", ".zip"},
      {"a file without extension", Path("Work/zip"), "", ".zip"},
      {"an empty path", "", "", ".zip"},
  };
  const std::string desktop = DesktopPlace();
  // Every case starts from the desktop alone, so a single entry in front of it can only come from
  // this drop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartWith("");
    scripted::UserDrops({TextFromUtf8(c.dropped)});
    Handle();
    EXPECT_EQ(TextOf(NameField), c.nameField);
    if (c.place.empty()) {
      ExpectPlaces({desktop}, true);
      EXPECT_EQ(Scripted().beeps, std::vector<toolkit::BeepKind>{toolkit::BeepKind::kWarning});
    } else {
      ExpectPlaces({c.place, desktop}, false);
      EXPECT_TRUE(Scripted().beeps.empty());
    }
    ShutDown(program);
  }
}

// The items' folder is offered second, or first when the option asks for it, and only if the
// program was started with items. The mark belongs to the combo text alone; CurrentPlace gives the
// bare path. In the last case the folder is stored third but shown second, and once.
TEST_F(PlacesTest, TheItemsFolderIsOfferedBelowTheFirstPlaceMarkedAsSuch) {
  const std::string a = Folder("A");
  const std::string b = Folder("B");
  const std::string in = Folder("in");
  WriteFile(Path("in/x.txt"), "x");
  Folder("in/y");
  const std::string marked = in + "  (the items' folder)";
  const struct {
    const char* what;
    std::string ini;
    bool withItems;
    std::vector<std::string> combo;
    std::string current;
  } cases[] = {
      {"below the first place", "[MRU]\r\nmru1=" + a + "\r\nmru2=" + b + "\r\n", true, {a, marked, b}, a},
      {"first with the option",
       "[Pack]\r\nStartInItemsFolder=1\r\n[MRU]\r\nmru1=" + a + "\r\nmru2=" + b + "\r\n",
       true,
       {marked, a, b},
       in},
      {"below a new user's desktop", "[Main]\r\nWidth=380\r\n", true, {DesktopPlace(), marked}, DesktopPlace()},
      {"not without items", "[Pack]\r\nStartInItemsFolder=1\r\n[MRU]\r\nmru1=" + a + "\r\n", false, {a}, a},
      {"a kept place marked, not given twice",
       "[MRU]\r\nmru1=" + a + "\r\nmru2=" + b + "\r\nmru3=" + in + "\r\n",
       true,
       {a, marked, b},
       a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // Set after Restart, which cuts the arguments back to the program file, and before StartWith,
    // so that the start sees them.
    if (c.withItems) SetParameters({TextFromUtf8(Path("in/x.txt")), TextFromUtf8(Path("in/y"))});
    StartWith(c.ini);
    EXPECT_EQ(ComboItems(), c.combo);
    EXPECT_EQ(CurrentPlace(), c.current);
  }
}

// Being offered or chosen does not set the keep flag, so the saved section holds A alone in both
// rounds.
TEST_F(PlacesTest, TheItemsFolderOfferedOrChosenButNotPackedIntoIsNotKept) {
  const std::string a = Folder("A");
  const std::string in = Folder("in");
  for (bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "chosen" : "offered");
    Restart();
    SetParameters({TextFromUtf8(Path("in/x.txt"))});
    StartWith("[MRU]\r\nmru1=" + a + "\r\n");
    if (chosen) {
      // Index 1 is the items' folder, offered below the first place.
      scripted::UserSelects(PlacesCombo, 1);
      Handle();
      EXPECT_EQ(CurrentPlace(), in);
    }
    ShutDown(program);
    EXPECT_EQ(SavedMru(), std::vector<std::string>{"mru1=" + a});
  }
}

}  // namespace
}  // namespace quillbox
