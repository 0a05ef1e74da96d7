// Packing while the window goes on: progress in place of the packing-list
// count, Cancel, Escape and the close box stopping the packer, and what is
// left on disk after a stopped or failed pack. The packer is the stand-in,
// told to behave as 7-Zip does when it is slow, hangs, ignores the request to
// end, or dies half-way.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#undef CreateFont
#undef GetFileAttributes
#undef SetCurrentDirectory
#else
#include <signal.h>
#include <sys/resource.h>
#endif

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "program/archive_fixture.h"
#include "window/archive_action.h"

namespace quillbox::archive_test {
namespace {

using scripted::Scripted;
using scripted::TextOf;

bool ProcessAlive(unsigned long id) {
#ifdef _WIN32
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return false;
  const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return alive;
#else
  // A zombie child of another is gone for the user; kill(0) would still find it.
  std::ifstream status("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(status, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
#endif
}

// A killed process is gone once the system has got to it.
bool GoesWithinSeconds(unsigned long id) {
  for (int i = 0; i < 200 && ProcessAlive(id); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !ProcessAlive(id);
}

class PackingRunTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    WriteFile(root / "in" / "a.txt", "one");
    WriteFile(root / "in" / "b.txt", "two");
    StartWith({U8(root / "in" / "a.txt"), U8(root / "in" / "b.txt")});
    WritePackingList(program.archive, program.start);
    UseRecordingViewer();
    toolkit::SetGadgetText(PackCountLabel, program.archive.packCountLabel);
    toolkit::AddShortcut(toolkit::Key::kReturn, kActionCommand);
    toolkit::AddShortcut(toolkit::Key::kEscape, kEscapeCommand);
  }

  // The stand-in as the packer, with the default template unless told otherwise.
  void UsePacker(const testing::StandInOrders& orders, const Text& arguments = DefaultArgumentTemplate()) {
    program.archive.ZipCommand = testing::MakeStandIn(bin, "7z", orders).u16string();
    program.archive.ZipArguments = arguments;
  }

  // Starts the action; the pack then runs as the script plays.
  void Start(const std::string& name) {
    toolkit::SetGadgetText(NameField, T(name));
    toolkit::SetGadgetText(ActionButton, u"Create in ..out");
    Scripted().messages.clear();
    program.window.ActionState = ActionStates::kNewArchive;
    DispatchCommand(program, kActionCommand);
  }

  // Plays events until the pack has ended, the way the event loop does.
  void Play() { FinishPacking(); }

  // Plays the pack and gathers the texts the label showed, each change once.
  std::vector<std::string> LabelsWhilePlaying() {
    std::vector<std::string> labels;
    Scripted().onCall = [&](const std::string&) {
      if (labels.empty() || labels.back() != Label()) labels.push_back(Label());
    };
    Play();
    Scripted().onCall = nullptr;
    return labels;
  }

  static bool Enabled(int gadget) { return toolkit::IsGadgetEnabled(gadget); }

  fs::path PackerRecord() const { return root / "packer-record"; }

  std::string Label() const { return U(TextOf(PackCountLabel)); }
};

TEST_F(PackingRunTest, ProgressTakesThePlaceOfTheCountAndTheButtonReadsCancel) {
  UsePacker({.record = PackerRecord(),
             .then = {"progress 10 a.txt", "sleep 400", "progress 60 in/b.txt", "sleep 400",
                      "progress 100 in/a-rather-long-report-name.txt", "sleep 400", "archive 40"}});
  Start("new.zip");
  ASSERT_TRUE(program.archive.packing);
  EXPECT_EQ(TextOf(ActionButton), u"Cancel");
  EXPECT_TRUE(Enabled(ActionButton));
  EXPECT_FALSE(Enabled(NameField));
  const std::vector<std::string> labels = LabelsWhilePlaying();
  const auto first = std::find(labels.begin(), labels.end(), "10% a.txt");
  EXPECT_NE(first, labels.end()) << ::testing::PrintToString(labels);
  const auto second = std::find(first, labels.end(), "60% b.txt");
  EXPECT_NE(second, labels.end()) << ::testing::PrintToString(labels);
  // The label is narrow: a long name keeps its first 9 and last 8 characters.
  EXPECT_NE(std::find(second, labels.end(), "100% a-rather-\xE2\x80\xA6name.txt"), labels.end())
      << ::testing::PrintToString(labels);
  EXPECT_GT(Scripted().processEvents, 2);
  // Asked for its progress on the standard output, ahead of the user's template.
  const std::vector<std::string> arguments = testing::RecordedArguments(PackerRecord());
  ASSERT_FALSE(arguments.empty());
  EXPECT_EQ(arguments.front(), "-bsp1");
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{U8(out / "new.zip")});
  EXPECT_EQ(Label(), U(program.archive.packCountLabel));
  EXPECT_TRUE(Enabled(NameField));
}

TEST_F(PackingRunTest, TheBarTheTimeLeftAndTheTaskbarFollowThePack) {
  using toolkit::TaskbarProgress;
  using Shown = scripted::State::TaskbarShown;
  const Text custom = u"a -mx1 \"%zipfile%\" @%temp%/PackList.txt";
  const struct {
    const char* what;
    testing::StandInOrders orders;
    Text arguments;
    TaskbarProgress beforeTheEnd;  // while the message is read; kNone: no message
  } cases[] = {
      {"packed",
       {.then = {"progress 10 a.txt", "sleep 3300", "progress 60 b.txt", "sleep 200", "archive 40"}},
       DefaultArgumentTemplate(),
       TaskbarProgress::kNone},
      {"packed with warnings",
       {.exitCode = 1,
        .then = {"progress 10 a.txt", "sleep 3300", "progress 60 b.txt", "sleep 200", "archive 40",
                 "err WARNING: errno=13 : Permission denied", "err b.txt"}},
       DefaultArgumentTemplate(),
       TaskbarProgress::kPaused},
      {"failed",
       {.exitCode = 2,
        .then = {"progress 10 a.txt", "sleep 3300", "progress 60 b.txt", "sleep 200",
                 "err ERROR: the disk is on fire"}},
       DefaultArgumentTemplate(),
       TaskbarProgress::kError},
      {"another command", {.then = {"sleep 600", "archive 40"}}, custom, TaskbarProgress::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    program.frame.QuitReason = QuitReasons::kRunning;
    Scripted().taskbarChanges.clear();
    UsePacker(c.orders, c.arguments);
    Start("new.zip");
    ASSERT_TRUE(program.archive.packing);
    EXPECT_TRUE(Scripted().gadgets[ProgressBar].shown);
    EXPECT_TRUE(Scripted().gadgets[TimeLeftLabel].shown);
    Scripted().gadgets[ProgressBar].progressSteps.clear();
    std::vector<std::string> timeLeft;
    Scripted().onCall = [&](const std::string&) {
      const std::string shown = U(TextOf(TimeLeftLabel));
      if (timeLeft.empty() || timeLeft.back() != shown) timeLeft.push_back(shown);
    };
    Play();
    Scripted().onCall = nullptr;
    const std::vector<int>& steps = Scripted().gadgets[ProgressBar].progressSteps;
    const std::vector<Shown>& taskbar = Scripted().taskbarChanges;
    ASSERT_FALSE(taskbar.empty());
    if (c.arguments == custom) {
      // Nothing measured: the bar moves at every tick, and so does the taskbar's.
      EXPECT_GT(std::count(steps.begin(), steps.end(), toolkit::kMovingProgress), 2);
      EXPECT_EQ(taskbar.front(), (Shown{TaskbarProgress::kMoving, 0}));
      EXPECT_EQ(std::find(timeLeft.begin(), timeLeft.end(), "a few seconds left"), timeLeft.end());
    } else {
      EXPECT_EQ(std::count(steps.begin(), steps.end(), toolkit::kMovingProgress), 0);
      EXPECT_NE(std::find(steps.begin(), steps.end(), 10), steps.end());
      EXPECT_NE(std::find(steps.begin(), steps.end(), 60), steps.end());
      EXPECT_EQ(taskbar.front().state, TaskbarProgress::kNormal);
      EXPECT_NE(std::find(taskbar.begin(), taskbar.end(), Shown{TaskbarProgress::kNormal, 60}), taskbar.end());
      // No estimate in the first seconds; then one, from the pace so far.
      EXPECT_EQ(timeLeft.front(), "");
      EXPECT_NE(std::find(timeLeft.begin(), timeLeft.end(), "a few seconds left"), timeLeft.end())
          << ::testing::PrintToString(timeLeft);
    }
    if (c.beforeTheEnd != TaskbarProgress::kNone) {
      ASSERT_GE(taskbar.size(), 2u);
      EXPECT_EQ(taskbar[taskbar.size() - 2].state, c.beforeTheEnd);
      EXPECT_EQ(Messages().size(), 1u);
    }
    // Afterwards the window and the taskbar are as before the pack.
    EXPECT_EQ(taskbar.back(), (Shown{TaskbarProgress::kNone, 0}));
    EXPECT_FALSE(Scripted().gadgets[ProgressBar].shown);
    EXPECT_FALSE(Scripted().gadgets[TimeLeftLabel].shown);
    EXPECT_EQ(Label(), U(program.archive.packCountLabel));
    fs::remove(out / "new.zip");
    fs::remove(Record());
  }
}

TEST_F(PackingRunTest, AFloodOfProgressIsShownAFewTimesASecondAndItsLastPercentAlways) {
  // A hundred reports 5 ms apart, the last at once before the end.
  std::vector<std::string> orders;
  for (int percent = 1; percent <= 100; ++percent) {
    orders.push_back("progress " + std::to_string(percent) + " file" + std::to_string(percent) + ".txt");
    if (percent < 100) orders.push_back("sleep 5");
  }
  orders.push_back("archive 40");
  UsePacker({.then = orders});
  Start("new.zip");
  ASSERT_TRUE(program.archive.packing);
  Scripted().gadgets[ProgressBar].progressSteps.clear();
  int labelChanges = 0;
  std::string lastPercentLabel;
  Scripted().onCall = [&](const std::string& call) {
    if (call != "SetGadgetText " + std::to_string(PackCountLabel)) return;
    ++labelChanges;
    if (Label().find('%') != std::string::npos) lastPercentLabel = Label();
  };
  const auto started = std::chrono::steady_clock::now();
  Play();
  const auto took = std::chrono::steady_clock::now() - started;
  Scripted().onCall = nullptr;
  // One display per interval, and the last one at the end; the label also
  // takes the count back at the end.
  const long long allowed =
      std::chrono::duration_cast<std::chrono::milliseconds>(took).count() / kProgressShownEveryMilliseconds + 2;
  const std::vector<int>& steps = Scripted().gadgets[ProgressBar].progressSteps;
  EXPECT_LE(static_cast<long long>(steps.size()), allowed) << ::testing::PrintToString(steps);
  EXPECT_LE(labelChanges, allowed + 1);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), 100);
  EXPECT_EQ(lastPercentLabel, "100% file100.txt");
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_EQ(Label(), U(program.archive.packCountLabel));
}

TEST_F(PackingRunTest, APackerThatGivesNoProgressShowsThatItIsStillAtWork) {
  const Text custom = u"a -mx1 \"%zipfile%\" @%temp%/PackList.txt";
  UsePacker({.record = PackerRecord(), .then = {"progress 50 a.txt", "sleep 1300", "archive 40"}}, custom);
  Start("custom.zip");
  const std::vector<std::string> labels = LabelsWhilePlaying();
  // Its own output is not read as progress: another command may print anything.
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "Packing\xE2\x80\xA6 1 s"), 1) << ::testing::PrintToString(labels);
  for (const std::string& label : labels) EXPECT_EQ(label.find('%'), std::string::npos) << label;
  EXPECT_EQ(testing::RecordedArguments(PackerRecord()).front(), "a");
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
}

TEST_F(PackingRunTest, CancelStopsThePackerAndLeavesNoPartialArchive) {
  const struct {
    const char* what;
    std::function<void()> cancel;
    QuitReasons quitReason;
  } cases[] = {
      {"Cancel button", [] { scripted::UserClicks(ActionButton); }, QuitReasons::kRunning},
      {"Escape", [] { scripted::UserPresses(toolkit::Key::kEscape); }, QuitReasons::kRunning},
      {"close box", [] { scripted::UserCloses(); }, QuitReasons::kQuitByClose},
  };
  for (const auto& c : cases) {
    for (bool ignoresTerm : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (ignoresTerm ? ", ignoring SIGTERM" : ""));
      program.frame.QuitReason = QuitReasons::kRunning;
      const fs::path childId = root / "child-id";
      fs::remove(childId);
      std::vector<std::string> orders = {"child " + U8(childId), "archive 4000", "hang"};
      if (ignoresTerm) orders.insert(orders.begin(), "ignore-term");
      UsePacker({.then = orders});
      // Gadgets that rest while packing and were off before it stay off after it.
      toolkit::EnableGadget(LocatePackerButton, false);
      toolkit::EnableGadget(OtherOption, false);
      Start("new.zip");
      ASSERT_TRUE(program.archive.packing);
      EXPECT_FALSE(Enabled(PlaceButton));
      scripted::ThenWhen([&] { return !PartialArchive("new.zip").empty() && fs::exists(childId); }, c.cancel);
      Play();
      EXPECT_FALSE(program.archive.packing);
      EXPECT_EQ(program.frame.QuitReason, c.quitReason);
      EXPECT_EQ(FilesBelow(out), std::vector<std::string>{});
      // What the packer started went with it.
      const unsigned long child = std::stoul(ReadFile(childId));
      EXPECT_TRUE(GoesWithinSeconds(child)) << child;
      // The window as it was, saying what happened.
      EXPECT_EQ(Label(), "Packing cancelled");
      EXPECT_EQ(TextOf(NameField), u"new.zip");
      EXPECT_EQ(TextOf(ActionButton), u"Create in ..out");
      EXPECT_TRUE(Enabled(NameField));
      EXPECT_TRUE(Enabled(PlaceButton));
      EXPECT_FALSE(Enabled(LocatePackerButton));
      EXPECT_FALSE(Enabled(OtherOption));
      EXPECT_TRUE(Messages().empty());
      EXPECT_FALSE(fs::exists(Record()));
    }
  }
}

TEST_F(PackingRunTest, ANewArchiveTakesItsNameOnlyOnceItIsWhole) {
  UsePacker({.then = {"archive 4000", "sleep 300"}});
  Start("new.zip");
  bool chosenNameWhilePacking = true;
  std::string recorded;
  fs::path partial;
  scripted::ThenWhen([&] { return !PartialArchive("new.zip").empty(); },
                     [&] {
                       chosenNameWhilePacking = fs::exists(out / "new.zip");
                       partial = PartialArchive("new.zip");
                       recorded = ReadFile(testing::PathFromUtf8(U(UnfinishedPacksRecordPath())));
                     });
  Play();
  EXPECT_FALSE(chosenNameWhilePacking);
  // The run was recorded for the next start, should this one be killed.
  EXPECT_NE(recorded.find(U8(partial) + "\n"), std::string::npos) << recorded;
  EXPECT_EQ(recorded.find(U8(out / "new.zip") + "\n"), std::string::npos) << recorded;
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_EQ(FilesBelow(out), std::vector<std::string>{"new.zip"});
  EXPECT_EQ(ReadFile(out / "new.zip").size(), 4000u);
  EXPECT_FALSE(fs::exists(testing::PathFromUtf8(U(UnfinishedPacksRecordPath()))));
}

TEST_F(PackingRunTest, AFinishedArchiveNeverReplacesOneThatAppearedMeanwhile) {
  UsePacker({.then = {"archive 4000", "sleep 300"}});
  Start("new.zip");
  scripted::ThenWhen([&] { return !PartialArchive("new.zip").empty(); },
                     [&] { WriteFile(out / "new.zip", "made by someone else"); });
  Play();
  EXPECT_EQ(ReadFile(out / "new.zip"), "made by someone else");
  EXPECT_EQ(Messages(), std::vector<Text>{u"Cannot create zip file\r\nA file named new.zip appeared in the place "
                                          u"while packing: choose another name."});
  EXPECT_TRUE(PartialArchive("new.zip").empty());
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
}

TEST_F(PackingRunTest, WhatAKilledPackLeftIsRemovedByTheNextStartAndNothingElse) {
  WriteFile(out / "old.zip", "PK\x03\x04 an archive of old");
  // The user's own files that only look like ours stay.
  WriteFile(out / ".quillbox-mine-old.zip", "the user's");
  WriteFile(out / "other.zip.tmp", "the user's");
  const std::vector<std::string> users = {".quillbox-mine-old.zip", "old.zip", "other.zip.tmp"};
  const fs::path record = testing::PathFromUtf8(U(UnfinishedPacksRecordPath()));
  for (const char* name : {"new.zip", "old.zip"}) {
    SCOPED_TRACE(name);
    UsePacker({.then = {"archive 4000", "hang"}});
    Start(name);
    while (FilesBelow(out).size() == users.size()) HandleEvent(program, toolkit::WaitEvent());
    // Killed with -9: neither the program nor its packer ran another line.
    toolkit::StopWatchingProcess(program.archive.job.watched);
    sys::StopProcess(program.archive.run.packer.process);
    sys::ReleaseProcess(program.archive.run.packer.process);
    program.archive.packing = false;
    program.archive.run = PackerRun();
    program.archive.job = PackJob();
    ASSERT_EQ(FilesBelow(out).size(), users.size() + 1);
    ASSERT_TRUE(fs::exists(record));
    // A record can only name what the packer makes: a chosen name never.
    std::ofstream(record, std::ios::app) << U8(out / "old.zip") << "\n";
    RemoveUnfinishedPacks();
    EXPECT_EQ(FilesBelow(out), users);
    EXPECT_EQ(ReadFile(out / "old.zip"), "PK\x03\x04 an archive of old");
    EXPECT_FALSE(fs::exists(record));
  }
}

TEST_F(PackingRunTest, ACancelledUpdateLeavesTheOldArchiveAsItWas) {
  const std::string old = "PK\x03\x04 an archive of old";
  WriteFile(out / "old.zip", old);
  WriteFile(out / "other.zip.tmp", "not ours");
  UsePacker({.then = {"archive 4000", "hang"}});
  Start("old.zip");
  scripted::ThenWhen([&] { return fs::exists(out / "old.zip.tmp"); },
                     [] { scripted::UserPresses(toolkit::Key::kEscape); });
  Play();
  EXPECT_EQ(ReadFile(out / "old.zip"), old);
  EXPECT_FALSE(fs::exists(out / "old.zip.tmp"));
  EXPECT_EQ(ReadFile(out / "other.zip.tmp"), "not ours");
  EXPECT_EQ(Label(), "Packing cancelled");

  // The user tries again and the pack goes through.
  UsePacker({});
  Start("old.zip");
  Play();
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
}

TEST_F(PackingRunTest, ReturnWhilePackingDoesNotCancel) {
  UsePacker({.then = {"sleep 600", "archive 40"}});
  Start("new.zip");
  scripted::Then([] { scripted::UserPresses(toolkit::Key::kReturn); });
  Play();
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
  EXPECT_EQ(ReadFile(out / "new.zip").size(), 40u);
}

TEST_F(PackingRunTest, AFailedPackLeavesNoArchiveOfOurs) {
  const struct {
    const char* what;
    std::vector<std::string> orders;
    int exitCode;
    bool die;
    std::string lastLine;
  } cases[] = {
      {"dies half-way", {"archive 3000"}, 0, true, ""},
      {"fails after writing",
       {"archive 3000", "err ERROR: No space left on device"},
       2,
       false,
       "ERROR: No space left on device"},
      // A warning exit with nothing packed: no empty record may stand in for the archive.
      {"warns without an archive", {"err WARNING: No such file"}, 1, false, "WARNING: No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    program.frame.QuitReason = QuitReasons::kRunning;
    UsePacker({.exitCode = c.exitCode, .die = c.die, .then = c.orders});
    Start("new.zip");
    Play();
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
    EXPECT_EQ(FilesBelow(out), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Record()));
    ASSERT_EQ(Messages().size(), 1u);
    const std::string message = U(Messages()[0]);
    EXPECT_EQ(message.rfind("Zip command failed\r\n", 0), 0u) << message;
    const std::string details = U(MessageDetails()[0]);
    ASSERT_GE(details.size(), c.lastLine.size());
    EXPECT_EQ(details.substr(details.size() - c.lastLine.size()), c.lastLine);
    EXPECT_EQ(Label(), U(program.archive.packCountLabel));
  }
}

TEST_F(PackingRunTest, AHugeErrorOutputShowsItsLastLinesShortened) {
  std::vector<std::string> orders;
  for (int i = 0; i < 30; ++i) orders.push_back("err line " + std::to_string(i));
  orders.push_back("bulk 500000");
  orders.push_back("err ERROR: the last word");
  UsePacker({.exitCode = 2, .then = orders});
  Start("new.zip");
  Play();
  ASSERT_EQ(Messages().size(), 1u);
  const Text message = MessageDetails()[0];
  // The last twelve lines: 20 to 29, the long one, the last word.
  EXPECT_NE(message.find(u"\r\nline 20\r\n"), Text::npos) << U(message);
  EXPECT_EQ(message.find(u"line 19"), Text::npos);
  EXPECT_NE(message.find(u"xxx\u2026xxx"), Text::npos);
  EXPECT_EQ(message.substr(message.size() - 22), u"\r\nERROR: the last word");
  std::size_t start = 0;
  while (start < message.size()) {
    std::size_t end = message.find(u"\r\n", start);
    if (end == Text::npos) end = message.size();
    EXPECT_LE(end - start, 100u);
    start = end + 2;
  }
}

// The program ended from outside, as a logout, a kill or a lost display end
// it: the whole program, with the stand-in as its packer.
class EndedFromOutsideTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile(root / "in" / "a.txt", "one");
    SetParameters({T(U8(root / "in" / "a.txt"))});
    const fs::path packer =
        testing::MakeStandIn(bin, "7z", {.then = {"child " + U8(ChildId()), "archive 4000", "hang"}});
    WriteSettings(SettingsFile(), "[Main]\nWidth=400\n[Command]\nZipCommand=" + U8(packer) +
                                      "\n[MRU]\nmru1=" + U8(out) + testing::kSeparator + "\n");
    ASSERT_TRUE(Start());
    // The user changed the viewer and the window's width in this run.
    scripted::UserResizes(420, toolkit::ClientHeight());
    toolkit::SetCheck(DefaultOption, false);
    toolkit::SetCheck(ExplorerOption, true);
    PlayQueued();
  }

  void PlayQueued() {
    while (!Scripted().ownQueue.Empty() || !Scripted().systemQueue.Empty()) HandleEvent(program, toolkit::WaitEvent());
  }

  // Return on a new name; the events are played until 7-Zip is at work on
  // its hidden file and has started a child of its own.
  void StartPacking() {
    scripted::UserTypes(NameField, u"new.zip");
    scripted::UserPresses(toolkit::Key::kReturn);
    PlayQueued();
    ASSERT_TRUE(program.archive.packing);
    while (FilesBelow(out).empty() || !fs::exists(ChildId())) HandleEvent(program, toolkit::WaitEvent());
  }

  fs::path ChildId() const { return root / "child-id"; }
};

TEST_F(EndedFromOutsideTest, AskedToEndWhileIdleItSavesAsACloseDoes) {
  ASSERT_TRUE(scripted::RequestEnd());
  EXPECT_EQ(SettingsValue(SettingsFile(), "Main", "Width"), "420");
  EXPECT_EQ(SettingsValue(SettingsFile(), "Viewer", "Selected"), "1");
  EXPECT_TRUE(HasSection(SettingsFile(), "MRU"));
}

TEST_F(EndedFromOutsideTest, EndedMidPackThePackerGoesAndNothingOfTheArchiveStays) {
  const struct {
    const char* what;
    bool (*end)();
    const char* width;  // a lost display can no longer tell the window's width
  } cases[] = {
      {"display lost", scripted::LoseDisplay, "400"},
      {"asked to end", scripted::RequestEnd, "420"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(ChildId());
    StartPacking();
    const unsigned long child = std::stoul(ReadFile(ChildId()));
    ASSERT_TRUE(c.end());
    EXPECT_TRUE(GoesWithinSeconds(child)) << child;
    EXPECT_EQ(FilesBelow(out), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(testing::PathFromUtf8(U(UnfinishedPacksRecordPath()))));
    EXPECT_EQ(SettingsValue(SettingsFile(), "Main", "Width"), c.width);
    EXPECT_EQ(SettingsValue(SettingsFile(), "Viewer", "Selected"), "1");
  }
}

TEST(ReadableMessageTest, LongLinesAreShortenedInTheMiddleToFitTheScreen) {
  const Text longLine = Text(60, u'a') + Text(60, u'z');
  const struct {
    Text text;
    int screenWidth;
    Text expected;
  } cases[] = {
      {u"short\r\nlines", 1920, u"short\r\nlines"},
      {longLine, 1920, Text(50, u'a') + u"\u2026" + Text(49, u'z')},
      {u"x\n" + longLine, 1920, u"x\n" + Text(50, u'a') + u"\u2026" + Text(49, u'z')},
      // 640 pixels hold 60 characters beside the box's icon and frame.
      {longLine, 640, Text(30, u'a') + u"\u2026" + Text(29, u'z')},
      {longLine, 0, Text(50, u'a') + u"\u2026" + Text(49, u'z')},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadableMessage(c.text, c.screenWidth), c.expected) << c.screenWidth;
}

TEST(ReadableMessageTest, SentencesKeepTheirWordsAndOnlyALongPathIsShortened) {
  const Text sentence = u"The folder /a/" + Text(120, u'p') + u"/ does not exist: choose another place.";
  const Text shortened = ReadableSentences(u"Zip command failed\r\n" + sentence, 1920);
  EXPECT_EQ(shortened, u"Zip command failed\r\nThe folder /a/" + Text(47, u'p') + u"\u2026" + Text(48, u'p') +
                           u"/ does not exist: choose another place.");
  const Text plain =
      u"7-Zip was not found. " + Text(30, u'x') + u" " + Text(30, u'y') + u" " + Text(30, u'z') + u" end.";
  EXPECT_EQ(ReadableSentences(plain, 1920), plain);
}

#ifndef _WIN32
TEST_F(PackingRunTest, AFullDiskLeavesNoEmptyArchive) {
  // The empty record cannot be written whole: files may not grow beyond 10 bytes.
  StartWith({});
  WritePackingList(program.archive, program.start);
  struct rlimit before {};
  getrlimit(RLIMIT_FSIZE, &before);
  struct rlimit small = before;
  small.rlim_cur = 10;
  auto previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  Start("new.zip");
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(u"Cannot create zip file\r\n", 0), 0u);
  EXPECT_FALSE(fs::exists(out / "new.zip"));
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
}
#endif

}  // namespace
}  // namespace quillbox::archive_test
