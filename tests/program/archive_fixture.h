// The archive job's tests: its handlers run on the main window's gadgets
// without a start-up, in the program tests' scratch area (see
// program_fixture.h), with a recording viewer and the real 7-Zip.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "archive/packer_run.h"
#include "frame/event_loop.h"
#include "frame/program.h"
#include "platform/system.h"
#include "program/installed_packer.h"
#include "program/native_paths.h"
#include "program/program_fixture.h"
#include "program/stand_in.h"
#include "scripted/scripted_toolkit.h"
#include "window/main_window.h"
#include "program/hidden_run.h"

namespace quillbox::archive_test {

namespace fs = std::filesystem;

inline Text T(const std::string& utf8) { return TextFromUtf8(utf8); }
inline std::string U(const Text& text) { return Utf8FromText(text); }
inline std::string U8(const fs::path& path) { return testing::Utf8FromPath(path); }

// The real 7-Zip run on its own, its standard input at its end from the start.
inline sys::RunResult SevenZip(std::vector<Text> arguments) {
  sys::RunRequest request;
  request.program = T(testing::RealSevenZip());
  request.arguments = std::move(arguments);
  return testing::RunHidden(request);
}

inline bool Opens(const fs::path& archive, const Text& password) {
  const sys::RunResult tested = SevenZip({u"t", u"-sccUTF-8", u"-p" + password, archive.u16string()});
  return tested.exited && tested.exitCode == 0;
}

// The names stored in an archive, as 7-Zip lists them, with "/" between
// folders on every system.
inline std::vector<std::string> ArchiveNames(const fs::path& archive) {
  // The listing in UTF-8, not in the console's code page.
  const sys::RunResult listing = SevenZip({u"l", u"-slt", u"-ba", u"-sccUTF-8", archive.u16string()});
  EXPECT_TRUE(listing.exited && listing.exitCode == 0) << listing.errors;
  std::vector<std::string> names;
  std::istringstream in(listing.output);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Path = ", 0) != 0) continue;
    std::string name = line.substr(7);
#ifdef _WIN32
    std::replace(name.begin(), name.end(), '\\', '/');
#endif
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The empty ZIP end record, spelled out byte by byte.
inline const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
// The empty 7z archive: the signature header, version 0.4, the CRC32 of the
// 20 zero bytes that follow, and those bytes.
inline const std::string kEmpty7z =
    std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + "\x8D\x9B\xD5\x0F" + std::string(20, '\0');

class ArchiveTest : public testing::ProgramTest {
 protected:
  ArchiveTest() : ProgramTest(Drives::kArchiveJob) {}

  // The process's arguments, the program's own path first.
  void StartWith(const std::vector<std::string>& parameters) {
    program.start.arguments = {T("/opt/quillbox/quillbox")};
    for (const std::string& parameter : parameters) program.start.arguments.push_back(T(parameter));
  }

  fs::path PackingListPath() const { return testing::PathFromUtf8(runtimeFolder + "PackList.txt"); }

  // No private folder for the packing list: on POSIX none can be had, on
  // Windows no variable temp names one.
  void LoseThePrivateFolder() {
#ifdef _WIN32
    environment.Set("TEMP", std::nullopt);
#else
    environment.Set("XDG_RUNTIME_DIR", std::nullopt);
    environment.Set("TMPDIR", (root / "missing" / "deeper").string());
#endif
  }

  // A viewer that records its arguments.
  void UseRecordingViewer() { SelectViewer(2, testing::MakeStandIn(bin, "viewer", {.record = Record()}).u16string()); }

  // The viewer options as a user left them, and what the action derives from them.
  void SelectViewer(int selected, const Text& zipViewer) {
    toolkit::SetCheck(DefaultOption, selected == 0);
    toolkit::SetCheck(ExplorerOption, selected == 1);
    toolkit::SetCheck(OtherOption, selected == 2);
    program.viewer.ZipViewer = zipViewer;
    program.viewer.Selected = static_cast<ViewerChoice>(selected);
    program.viewer.ViewerCommand = selected == 1 ? Text(u"Explorer.exe") : selected == 2 ? zipViewer : Text();
  }

  fs::path Record() const { return root / "viewer-record"; }

  // The hidden file in the place that a new archive `name` is written to
  // until it is whole; empty when there is none.
  fs::path PartialArchive(const std::string& name) const {
    for (const std::string& file : FilesBelow(out)) {
      const std::size_t dash = file.find('-', 10);  // after ".quillbox-" and the run's token
      if (file.rfind(".quillbox-", 0) == 0 && dash != std::string::npos && file.substr(dash + 1) == name) {
        return out / file;
      }
    }
    return {};
  }

  // The recorded viewer arguments; empty when the viewer did not run within a while.
  std::vector<std::string> RecordedArguments() const { return testing::RecordedArguments(Record()); }

  void Act(const std::string& name) {
    toolkit::SetGadgetText(NameField, T(name));
    scripted::Scripted().messages.clear();
    scripted::Scripted().beeps.clear();
    DispatchCommand(program, kActionCommand);
    FinishPacking();
  }

  // Plays the toolkit's events, the packer's among them, until the pack has ended.
  void FinishPacking() {
    while (program.archive.packing) HandleEvent(program, toolkit::WaitEvent());
  }

  std::vector<Text> Messages() const {
    std::vector<Text> texts;
    for (const auto& message : scripted::Scripted().messages) {
      EXPECT_EQ(message.title, u"Quillbox");
      texts.push_back(message.text);
    }
    return texts;
  }
  // What the messages hold behind their Details.
  std::vector<Text> MessageDetails() const {
    std::vector<Text> texts;
    for (const auto& message : scripted::Scripted().messages) texts.push_back(message.details);
    return texts;
  }
};

}  // namespace quillbox::archive_test
