// The program tests' scratch area lies below the temporary folder the tests
// were given ($TMPDIR on POSIX, %TMP% or %TEMP% on Windows) and is gone after
// each test, so a run told to keep its files elsewhere leaves none in the
// system's own temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "program/program_fixture.h"

namespace quillbox::testing {
namespace {

namespace fs = std::filesystem;

class ScratchAreaTest : public ProgramTest {
 protected:
  // A temporary folder of the test's own is named where the system looks
  // for one, before the fixture makes its area.
  void SetUp() override {
    given_ = MakeScratchRoot("quillbox-given-temp-");
    ASSERT_FALSE(given_.empty());
    for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) environment.Set(variable, Utf8FromPath(given_));
    ProgramTest::SetUp();
  }

  void TearDown() override {
    ProgramTest::TearDown();
    std::error_code error;
    EXPECT_TRUE(fs::is_empty(given_, error)) << Utf8FromPath(given_);
    fs::remove_all(given_, error);
  }

  fs::path given_;
};

TEST_F(ScratchAreaTest, LiesBelowTheTemporaryFolderTheTestsWereGiven) {
  std::error_code error;
  EXPECT_TRUE(fs::equivalent(root.parent_path(), given_, error)) << Utf8FromPath(root);
  EXPECT_TRUE(fs::is_directory(root / "program", error));
  WriteFile(root / "left.txt", "removed with the area");
}

}  // namespace
}  // namespace quillbox::testing
