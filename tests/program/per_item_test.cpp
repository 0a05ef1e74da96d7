// One archive per item with the real 7-Zip: each item becomes an archive
// named after it in the place, with the ending the name field shows; a
// cancel keeps the archives already made and removes the one under way; a
// failure stops the job and says how many were made.
#include <gtest/gtest.h>

#include <regex>

#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "program/archive_contents.h"
#include "program/archive_fixture.h"

namespace quillbox::archive_test {
namespace {

using scripted::Scripted;
using scripted::TextOf;

// Prepare builds a fresh program around a set of items. A test then plays the whole job with Act
// or, when it must step in midway, calls Start and LabelsWhilePlaying itself. Each further job
// needs its own Prepare, which resets the program and writes the list anew.
class PerItemTest : public ArchiveTest {
 protected:
  // The program started in `in` with `items`, one archive per item.
  void Prepare(const std::vector<std::string>& items) {
    program = Program();
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    program.frame.StartDirectory = T(U8(in));
    StartWith(items);
    WritePackingList(program.archive, program.start);
    // Read back right after it is written, so this is what a job must leave behind; the tests
    // compare the file with it after success, refusal, cancel and failure alike.
    listBefore = ReadFile(PackingListPath());
    program.archive.ZipCommand = T(testing::RealSevenZip());
    program.archive.ZipArguments = DefaultArgumentTemplate();
    program.archive.onePerItem = true;
    UseRecordingViewer();
  }

  // Starts a job without playing it to its end, so a test can arrange a click in the middle. Older
  // messages are dropped first, so what Messages() gives later belongs to this job.
  void Start(const std::string& name) {
    toolkit::SetGadgetText(NameField, T(name));
    Scripted().messages.clear();
    DispatchCommand(program, kActionCommand);
  }

  // Plays the job and gathers the texts the label showed, each change once.
  std::vector<std::string> LabelsWhilePlaying() {
    std::vector<std::string> labels;
    // Reads the label at each scripted call while FinishPacking runs. Only neighbours are
    // compared, so a text that returns after another one is listed again.
    Scripted().onCall = [&](const std::string&) {
      const std::string label = U(TextOf(PackCountLabel));
      if (labels.empty() || labels.back() != label) labels.push_back(label);
    };
    FinishPacking();
    // The callback refers to the local labels, so it must be gone before this function returns.
    Scripted().onCall = nullptr;
    return labels;
  }

  void SetUp() override {
    ArchiveTest::SetUp();
    in = root / "in";
  }

  fs::path in;
  std::string listBefore;
};

TEST_F(PerItemTest, EachItemBecomesItsOwnArchiveNamedAfterIt) {
  WriteFile(in / "photos" / "a.jpg", "a");
  WriteFile(in / "photos" / "b.jpg", "b");
  WriteFile(in / "docs" / "x.txt", "x");
  WriteFile(in / "report.pdf", "pdf");
  // One item is a full path with a trailing separator, which must still give the name docs and not
  // an empty one.
  const std::vector<std::string> items = {"photos", U8(in / "docs") + testing::kSeparator, "report.pdf"};
  const struct {
    const char* name;  // in the name field: only its ending counts
    const char* ending;
  } cases[] = {{".zip", ".zip"}, {"ignored stem.7z", ".7z"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Archives left by the .zip round would show up in the exact list of files expected of the .7z
    // round.
    fs::remove_all(out);
    fs::create_directories(out);
    Prepare(items);
    Act(c.name);
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? std::string() : U(Messages()[0]));
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitAfterAction);
    const std::string ending = c.ending;
    EXPECT_EQ(FilesBelow(out), (std::vector<std::string>{"docs" + ending, "photos" + ending, "report" + ending}));
    EXPECT_EQ(ArchiveNames(out / ("photos" + ending)),
              (std::vector<std::string>{"photos", "photos/a.jpg", "photos/b.jpg"}));
    EXPECT_EQ(ArchiveNames(out / ("docs" + ending)), (std::vector<std::string>{"docs", "docs/x.txt"}));
    EXPECT_EQ(ArchiveNames(out / ("report" + ending)), std::vector<std::string>{"report.pdf"});
    // The place is shown instead of each archive opened; the list is whole again.
    EXPECT_FALSE(fs::exists(Record()));
    EXPECT_EQ(ReadFile(PackingListPath()), listBefore);
  }
}

TEST_F(PerItemTest, AnExistingArchiveOfTheNameIsAddedToAndATarGzNamedAfterEach) {
  WriteFile(in / "docs" / "x.txt", "x");
  WriteFile(in / "old.txt", "old");
  WriteFile(in / "notes.txt", "notes");
  Prepare({"old.txt"});
  // Prepare turned this on; it is off for one run so that docs.zip starts as an ordinary archive
  // holding old.txt.
  program.archive.onePerItem = false;
  Act("docs.zip");
  Prepare({"docs", "notes.txt"});
  Act(".zip");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ArchiveNames(out / "docs.zip"), (std::vector<std::string>{"docs", "docs/x.txt", "old.txt"}));

  Prepare({"docs", "notes.txt"});
  // The ending taken is the whole .tar.gz and not just .gz: notes.txt becomes notes.tar.gz.
  Act("x.tar.gz");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(TarMembers(out / "docs.tar.gz"), (std::multiset<std::string>{"docs", "docs/x.txt"}));
  EXPECT_EQ(TarMembers(out / "notes.tar.gz"), std::multiset<std::string>{"notes.txt"});

  // 7-Zip cannot add to a compressed tar: refused before any archive is made.
  fs::remove(out / "docs.tar.gz");
  // Only docs.tar.gz was removed, so the first item could be made and the second could not. The
  // absence of docs.tar.gz afterwards shows that the second name was checked before the first
  // archive was begun.
  Prepare({"docs", "notes.txt"});
  Act(".tar.gz");
  ASSERT_EQ(Messages().size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(U(Messages()[0]).rfind("Cannot add to notes.tar.gz", 0), 0u) << U(Messages()[0]);
  EXPECT_FALSE(fs::exists(out / "docs.tar.gz"));
  EXPECT_EQ(ReadFile(PackingListPath()), listBefore);
}

TEST_F(PerItemTest, ACancelInTheSecondKeepsTheFirstAndNeverStartsTheThird) {
  WriteFile(in / "first.txt", "first");
  WriteNoise(in / "big.bin", 100);
  WriteFile(in / "third.txt", "third");
  Prepare({"first.txt", "big.bin", "third.txt"});
  Start(".zip");
  ASSERT_TRUE(program.archive.packing);
  // The click waits for three signs together: the second item is current (current counts from 0,
  // so 1 is shown as 2/3), progress has moved, and a partial big.zip is on disk. An earlier click
  // could cancel before there was anything to remove.
  scripted::ThenWhen(
      [&] {
        return program.archive.job.current == 1 && program.archive.run.progress.latest.percent > 0 &&
               !PartialArchive("big.zip").empty();
      },
      [] { scripted::UserClicks(ActionButton); });
  const std::vector<std::string> labels = LabelsWhilePlaying();
  EXPECT_FALSE(program.archive.packing);
  // An exact list: big.zip, its partial file and third.zip must all be absent.
  EXPECT_EQ(FilesBelow(out), std::vector<std::string>{"first.zip"});
  EXPECT_EQ(ArchiveNames(out / "first.zip"), std::vector<std::string>{"first.txt"});
  EXPECT_EQ(U(TextOf(PackCountLabel)), "Cancelled, 1 of 3 made");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_EQ(ReadFile(PackingListPath()), listBefore);
  // Which archive, whose, and how far.
  const std::regex second("2/3 big\\.bin [0-9]+%");
  // The whole label must match, for example 2/3 big.bin 40%. One such text is enough, since the
  // percentages shown depend on timing.
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const std::string& l) {
    return std::regex_match(l, second);
  })) << ::testing::PrintToString(labels);
  EXPECT_TRUE(std::none_of(labels.begin(), labels.end(), [](const std::string& l) { return l.rfind("3/3", 0) == 0; }));
}

TEST_F(PerItemTest, AFailureStopsTheJobAndSaysHowManyWereMade) {
  WriteFile(in / "first.txt", "first");
  WriteFile(in / "third.txt", "third");
  // Writing a file inside second.zip creates second.zip as a folder, so the second archive cannot
  // take that name. The folder and its file must survive the failure.
  WriteFile(out / "second.zip" / "in the way", "a folder where the second archive should go");
  WriteFile(in / "second.txt", "second");
  Prepare({"first.txt", "second.txt", "third.txt"});
  Act(".zip");
  ASSERT_EQ(Messages().size(), 1u);
  const std::string message = U(Messages()[0]);
  EXPECT_EQ(message.rfind("Zip command failed", 0), 0u) << message;
  EXPECT_NE(message.find("The archives made before stay: 1 of 3 made"), std::string::npos) << message;
  EXPECT_EQ(FilesBelow(out), (std::vector<std::string>{"first.zip", "second.zip/in the way"}));
  EXPECT_EQ(U(TextOf(PackCountLabel)), "1 of 3 made");
  EXPECT_EQ(program.frame.QuitReason, QuitReasons::kRunning);
  EXPECT_EQ(ReadFile(PackingListPath()), listBefore);
}

}  // namespace
}  // namespace quillbox::archive_test
