// Handing an archive to the desktop's default application, and the file
// manager's stand-in. Each case runs in a fresh process, because GLib reads
// the desktop's folders once per process: a scratch desktop with one recording
// application serves as every default.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <thread>

#include "archive/packer_run.h"
#include "platform/posix/common.h"
#include "platform/posix/default_application.h"
#include "program/archive_fixture.h"

namespace quillbox::archive_test {
namespace {

class DefaultApplicationTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path recorder = bin / "recorder";
    WriteScript(recorder, "echo \"$1\" > '" + Record().string() + ".part' && mv '" + Record().string() + ".part' '" +
                              Record().string() + "'\n");
    WriteFile(root / "data" / "applications" / "quillbox-recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder.string() +
                  " %f\nMimeType=application/zip;application/x-7z-compressed;inode/directory;\n");
    WriteFile(root / "config" / "mimeapps.list",
              "[Default Applications]\napplication/zip=quillbox-recorder.desktop\n"
              "application/x-7z-compressed=quillbox-recorder.desktop\ninode/directory=quillbox-recorder.desktop\n");
    environment.Set("XDG_DATA_HOME", (root / "data").string());
    environment.Set("XDG_CONFIG_HOME", (root / "config").string());
    environment.Set("XDG_CURRENT_DESKTOP", std::nullopt);
    // No file manager answers on this bus.
    environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "no-bus").string());
  }

  // What the recording application was started with; empty after a while without it.
  std::string Recorded() const {
    for (int i = 0; i < 200 && !fs::exists(Record()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ReadFile(Record());
  }

  // Runs the action's last step in this (fresh) process and ends it: 0 when
  // the step succeeded and the recorder got `expected`.
  // `archive` holds the archive's bytes; an executable one must still only be opened.
  [[noreturn]] void OpenAndRecord(const std::string& name, const std::string& expected,
                                  const std::string& archive = kEmptyZip, bool executable = false) {
    WriteFile(out / name, archive);
    if (executable) fs::permissions(out / name, fs::perms::owner_exec, fs::perm_options::add);
    const bool opened = CreateOrOpenArchive(T((out / name).string()), program.viewer.ViewerCommand,
                                            program.viewer.Selected == ViewerChoice::kFileManager)
                            .ok;
    const std::string recorded = Recorded();
    const bool ran = fs::exists(root / "archive-ran");
    std::error_code ignored;
    fs::remove_all(root, ignored);
    std::fprintf(stderr, "opened %d, recorded [%s], ran %d\n", opened ? 1 : 0, recorded.c_str(), ran ? 1 : 0);
    std::_Exit(opened && !ran && recorded == expected + "\n" ? 0 : 1);
  }
};

TEST_F(DefaultApplicationTest, TheArchiveGoesToTheDefaultApplicationForItsType) {
  SelectViewer(0, Text());
  EXPECT_EXIT(OpenAndRecord("my archive.zip", (out / "my archive.zip").string()), ::testing::ExitedWithCode(0), "");
}

// A ZIP reader skips what stands before the record, so a script can pose as
// an archive; one that may be executed must still go to the application.
TEST_F(DefaultApplicationTest, AnArchiveThatCouldRunIsOpenedNeverRun) {
  SelectViewer(0, Text());
  const std::string script = "#!/bin/sh\necho > '" + (root / "archive-ran").string() + "'\nexit 0\n" + kEmptyZip;
  EXPECT_EXIT(OpenAndRecord("posing.zip", (out / "posing.zip").string(), script, true), ::testing::ExitedWithCode(0),
              "");
}

TEST_F(DefaultApplicationTest, WithoutAFileManagerOnTheBusItsFolderIsOpened) {
  SelectViewer(1, Text());
  EXPECT_EXIT(OpenAndRecord("x.zip", out.string()), ::testing::ExitedWithCode(0), "");
}

// Only GIO's own cancellation is a cancelled start: the same code in another
// domain, or no error at all, is a failure.
TEST(LaunchError, OnlyACancelledLaunchIsCancelled) {
  const struct {
    GQuark domain;
    int code;
    sys::StartOutcome outcome;
  } cases[] = {
      {G_IO_ERROR, G_IO_ERROR_CANCELLED, sys::StartOutcome::kCancelled},
      {G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, sys::StartOutcome::kFailed},
      {G_IO_ERROR, G_IO_ERROR_FAILED, sys::StartOutcome::kFailed},
      {G_FILE_ERROR, G_IO_ERROR_CANCELLED, sys::StartOutcome::kFailed},
  };
  for (const auto& c : cases) {
    GError* error = g_error_new_literal(c.domain, c.code, "launch");
    EXPECT_EQ(sys::posix::StartOutcomeOfLaunchError(error), c.outcome) << g_quark_to_string(c.domain) << " " << c.code;
    g_error_free(error);
  }
  EXPECT_EQ(sys::posix::StartOutcomeOfLaunchError(nullptr), sys::StartOutcome::kFailed);
}

}  // namespace
}  // namespace quillbox::archive_test
