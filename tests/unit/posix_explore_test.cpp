// "Open Explorer window" on POSIX: the place goes to the desktop's default
// application for folders. It runs in a fresh process, because GLib reads the
// desktop's folders once per process; a scratch desktop's only application
// records what it was started with.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "program/archive_fixture.h"
#include "window/places.h"

namespace quillbox::archive_test {
namespace {

class ExplorePlaceTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path recorder = bin / "file-manager";
    WriteScript(recorder, "echo \"$@\" > '" + Record().string() + ".part' && mv '" + Record().string() + ".part' '" +
                              Record().string() + "'\n");
    WriteFile(root / "data" / "applications" / "quillbox-file-manager.desktop",
              "[Desktop Entry]\nType=Application\nName=Files\nExec=" + recorder.string() +
                  " %f\nMimeType=inode/directory;\n");
    WriteFile(root / "config" / "mimeapps.list",
              "[Default Applications]\ninode/directory=quillbox-file-manager.desktop\n");
    environment.Set("XDG_DATA_HOME", (root / "data").string());
    environment.Set("XDG_DATA_DIRS", (root / "no-system-data").string());
    environment.Set("XDG_CONFIG_HOME", (root / "config").string());
    environment.Set("XDG_CURRENT_DESKTOP", std::nullopt);
  }

  // Explores the place in this (fresh) process and ends it: 0 when the file
  // manager was started on `expected`.
  [[noreturn]] void ExploreAndRecord(const std::string& place, const std::string& expected) {
    program.places.CurrentPlace = T(place);
    ExplorePlace(program.places);
    std::string recorded;
    for (int i = 0; i < 200 && !fs::exists(Record()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    recorded = ReadFile(Record());
    std::error_code ignored;
    fs::remove_all(root, ignored);
    std::fprintf(stderr, "recorded [%s]\n", recorded.c_str());
    std::_Exit(recorded == expected + "\n" ? 0 : 1);
  }
};

TEST_F(ExplorePlaceTest, TheFileManagerOpensOnTheCurrentPlace) {
  fs::create_directories(out / "my place");
  EXPECT_EXIT(ExploreAndRecord((out / "my place").string() + "/", (out / "my place").string()),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillbox::archive_test
