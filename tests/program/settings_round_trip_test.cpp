// What a run reads from the settings file and writes back at its end: the
// window's width and place, whichever way the run ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::ProgramTest;

class SettingsRoundTripTest : public ProgramTest {
 protected:
  std::string Main(const std::string& path, std::string_view key, bool* found = nullptr) {
    return SettingsValue(path, "Main", key, found);
  }
};

void PressEscapeWhenWaiting() {
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kEscape); });
}

// In the configuration folder on POSIX, beside the program on Windows, and nowhere else.
TEST_F(SettingsRoundTripTest, AFirstRunCreatesTheSettingsFileAtExit) {
  PressEscapeWhenWaiting();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Scripted().window.clientWidth, 380);
  ASSERT_TRUE(Exists(SettingsFile()));
  EXPECT_FALSE(Exists(SettingsFile() == SettingsInConfig() ? SettingsBesideProgram() : configHome + "quillbox"));
  EXPECT_EQ(Main(SettingsFile(), "Width"), "380");
  EXPECT_EQ(Main(SettingsFile(), "KeepPos"), "0");
  bool found = true;
  Main(SettingsFile(), "WinX", &found);
  EXPECT_FALSE(found);
}

TEST_F(SettingsRoundTripTest, EveryEndingSavesTheSameWay) {
  const std::string place = scratch + "out/";
  std::filesystem::create_directories(place);
  const std::string stored =
      "; kept\r\n[Main]\r\nWidth=420\r\nWinX=5\r\nWinY=6\r\nKeepPos=0\r\n[MRU]\r\nmru1=" + place +
      "\r\n[Viewer]\r\nSelected=2\r\nZipViewer=/bin/true\r\n[Other]\r\nAnything=as it was\r\n";
  // How the run ends: Escape, the close box, or the action's success.
  const std::vector<std::pair<const char*, std::function<void(Program&)>>> endings = {
      {"Escape", [](Program&) { scripted::UserPresses(toolkit::Key::kEscape); }},
      {"close box", [](Program&) { scripted::UserCloses(); }},
      {"success",
       [](Program&) {
         scripted::UserTypes(NameField, u"new.zip");
         scripted::UserPresses(toolkit::Key::kReturn);
       }},
  };
  std::string first;
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    Restart();
    WriteSettings(SettingsBesideProgram(), stored);
    scripted::Then([] { scripted::UserResizes(450, 125); });
    scripted::Then([this, end = end] { end(program); });
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(Scripted().ranDry);
    const std::string saved = ReadFile(SettingsBesideProgram());
    EXPECT_EQ(Main(SettingsBesideProgram(), "Width"), "450");
    EXPECT_EQ(SettingsValue(SettingsBesideProgram(), "Other", "Anything"), "as it was");
    const bool succeeded = name == std::string("success");
    EXPECT_EQ(program.frame.QuitReason, succeeded ? QuitReasons::kQuitAfterAction : QuitReasons::kQuitByClose);
    EXPECT_EQ(ReadFile(place + "new.zip").size(), succeeded ? 22u : 0u);
    if (first.empty()) first = saved;
    EXPECT_EQ(saved, first);
  }
}

TEST_F(SettingsRoundTripTest, AMinimisedOrMaximisedWindowWritesNoMainSection) {
  const std::string first = scratch + "first/";
  const std::string second = scratch + "second/";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  const std::string stored =
      "[Main]\r\nWidth=500\r\nWinX=10\r\nWinY=20\r\nKeepPos=1\r\n[Viewer]\r\nSelected=1\r\n[MRU]\r\nmru1=" + first +
      "\r\nmru2=" + second + "\r\n";
  const std::vector<std::pair<const char*, void (*)()>> states = {
      {"minimised", [] { scripted::UserMinimises(); }},
      {"maximised", [] { scripted::UserMaximises(); }},
  };
  for (const auto& [name, leave] : states) {
    SCOPED_TRACE(name);
    Restart();
    WriteSettings(SettingsBesideProgram(), stored);
    // Changed in this run, and lost with it.
    scripted::Then([] {
      scripted::UserResizes(700, 125);
      scripted::UserMoves({300, 400});
    });
    // Kept in this run, minimised or not: the viewer and the order of the places.
    scripted::Then([] {
      scripted::UserClicks(DefaultOption);
      scripted::UserSelects(PlacesCombo, 1);
    });
    scripted::Then([leave = leave] {
      leave();
      scripted::UserCloses();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Main(SettingsBesideProgram(), "Width"), "500");
    EXPECT_EQ(Main(SettingsBesideProgram(), "WinX"), "10");
    EXPECT_EQ(Main(SettingsBesideProgram(), "WinY"), "20");
    EXPECT_EQ(Main(SettingsBesideProgram(), "KeepPos"), "1");
    EXPECT_EQ(SettingsValue(SettingsBesideProgram(), "Viewer", "Selected"), "0");
    EXPECT_EQ(SettingsValue(SettingsBesideProgram(), "MRU", "mru1"), second);
    EXPECT_EQ(SettingsValue(SettingsBesideProgram(), "MRU", "mru2"), first);
  }
}

TEST_F(SettingsRoundTripTest, AStoredPositionIsUsedAsItIsAndKeptUpToDate) {
  struct Case {
    const char* keepPos;
    toolkit::Point opened;  // the outer position the window opens at
    bool checked;
  };
  // 1920 x 1080 screen and a 396 x 164 outer window give the centre (762, 458).
  const Case cases[] = {
      {"1", {-2000, 5000}, true},
      {"7", {-2000, 5000}, true},
      {"-1", {-2000, 5000}, true},
      {"0", {762, 458}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("KeepPos ") + c.keepPos);
    Restart();
    WriteSettings(SettingsBesideProgram(),
                  std::string("[Main]\r\nWinX=-2000\r\nWinY=5000\r\nKeepPos=") + c.keepPos + "\r\n");
    toolkit::Point openedAt;
    scripted::Then([&] {
      openedAt = Scripted().window.outerPosition;
      scripted::UserMoves({33, 44});
    });
    PressEscapeWhenWaiting();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(openedAt.x, c.opened.x);
    EXPECT_EQ(openedAt.y, c.opened.y);
    EXPECT_EQ(scripted::FindGadget(RememberPositionCheck)->checked, c.checked);
    // With KeepPos the place of this run is written; without it the stored one stays.
    EXPECT_EQ(Main(SettingsBesideProgram(), "WinX"), c.checked ? "33" : "-2000");
    EXPECT_EQ(Main(SettingsBesideProgram(), "WinY"), c.checked ? "44" : "5000");
    EXPECT_EQ(Main(SettingsBesideProgram(), "KeepPos"), c.keepPos);
    EXPECT_EQ(Main(SettingsBesideProgram(), "Width"), "380");
  }
}

TEST_F(SettingsRoundTripTest, AStoredWidthOpensTheWindowThatWide) {
  struct Case {
    const char* width;
    int opened;                  // client width
    int combo;                   // the places' width as laid out at the opening
    const char* afterNarrowing;  // the width written after the user narrowed the window to 300
  };
  const Case cases[] = {
      {"300", 300, 215, "380"},  // below the minimum: used, until the first resize
      {"380", 380, 295, "380"},
      {"640", 640, 555, "380"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Width ") + c.width);
    Restart();
    WriteSettings(SettingsBesideProgram(), std::string("[Main]\r\nWidth=") + c.width + "\r\n");
    int opened = 0;
    int combo = 0;
    scripted::Then([&] {
      opened = Scripted().window.clientWidth;
      combo = scripted::FindGadget(PlacesCombo)->def.width;
      scripted::UserResizes(300, 125);
    });
    PressEscapeWhenWaiting();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(combo, c.combo);
    EXPECT_EQ(Main(SettingsBesideProgram(), "Width"), c.afterNarrowing);
  }
}

// A width the user gives the window on a scaled screen is kept to the
// nearest 96-dpi pixel; the position stays in the screen's own pixels.
TEST_F(SettingsRoundTripTest, OnAScaledScreenAResizedWidthIsKeptIn96DpiPixelsThePositionAsItIs) {
  struct Case {
    int dpi;
    const char* width;
    int opened;     // client width
    int resizedTo;  // by the user
    const char* written;
  };
  const Case cases[] = {
      {144, "380", 570, 571, "381"},  // 380.67
      {192, "380", 760, 761, "381"},  // 380.5: halves round up
      {144, "300", 450, 450, "380"},  // narrower than the scaled minimum of 570: held to it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, Width " + c.width);
    Restart();
    Scripted().displayScale = c.dpi / 96.0;
    WriteSettings(SettingsBesideProgram(),
                  std::string("[Main]\r\nWidth=") + c.width + "\r\nWinX=-2000\r\nWinY=5000\r\nKeepPos=1\r\n");
    int opened = 0;
    toolkit::Point openedAt;
    scripted::Then([&] {
      opened = Scripted().window.clientWidth;
      openedAt = Scripted().window.outerPosition;
      scripted::UserResizes(c.resizedTo, Scripted().window.clientHeight);
      scripted::UserMoves({33, -44});
    });
    PressEscapeWhenWaiting();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(openedAt.x, -2000);
    EXPECT_EQ(openedAt.y, 5000);
    EXPECT_EQ(Main(SettingsBesideProgram(), "Width"), c.written);
    EXPECT_EQ(Main(SettingsBesideProgram(), "WinX"), "33");
    EXPECT_EQ(Main(SettingsBesideProgram(), "WinY"), "-44");
  }
}

TEST_F(SettingsRoundTripTest, AStartFromAnotherDirectoryFindsTheFileBesideTheProgram) {
  WriteSettings(SettingsBesideProgram(), "[Main]\r\nWidth=450\r\n");
  WriteSettings(SettingsInConfig(), "[Main]\r\nWidth=999\r\n");
  PressEscapeWhenWaiting();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Scripted().window.clientWidth, 450);
  EXPECT_EQ(Utf8FromText(program.settings.SettingsPath), SettingsBesideProgram());
  // The configuration folder's file belongs to non-portable use and stays as it was.
  EXPECT_EQ(Main(SettingsInConfig(), "Width"), "999");
}

TEST_F(SettingsRoundTripTest, ASettingsFileThatCannotBeWrittenIsPassedOver) {
  // The configuration folder cannot be made: a file stands in its way.
  WriteFile(configHome + "quillbox", "in the way");
  PressEscapeWhenWaiting();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Scripted().released);
  EXPECT_EQ(ReadFile(configHome + "quillbox"), "in the way");
}

}  // namespace
}  // namespace quillbox
