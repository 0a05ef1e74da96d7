// A scratch world for the archive job's tests: a fresh folder with its own
// private folder and PATH, a program with the gadgets the job touches, a
// recording viewer, and the real 7-Zip.
#pragma once

#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "archive/packer_run.h"
#include "frame/event_loop.h"
#include "frame/program.h"
#include "platform/system.h"
#include "program/installed_packer.h"
#include "program/native_paths.h"
#include "program/stand_in.h"
#include "program/test_environment.h"
#include "scripted/scripted_toolkit.h"
#include "window/main_window.h"

namespace quillbox::archive_test {

namespace fs = std::filesystem;
using testing::EnvironmentGuard;
using testing::MakeScratchRoot;
using testing::SetVariable;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline void WriteScript(const fs::path& path, const std::string& body) {
  WriteBytes(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

inline Text T(const std::string& utf8) { return TextFromUtf8(utf8); }
inline std::string U(const Text& text) { return Utf8FromText(text); }
inline std::string U8(const fs::path& path) { return testing::Utf8FromPath(path); }

// The names stored in an archive, as 7-Zip lists them, with "/" between
// folders on every system.
inline std::vector<std::string> ArchiveNames(const fs::path& archive) {
  sys::RunRequest request;
  request.program = T(testing::RealSevenZip());
  // The listing in UTF-8, not in the console's code page.
  request.arguments = {u"l", u"-slt", u"-ba", u"-sccUTF-8", archive.u16string()};
  request.wait = true;
  request.hide = true;
  const sys::RunResult listing = sys::RunProgram(request);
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

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    root = MakeScratchRoot("quillbox-archive-");
    ASSERT_FALSE(root.empty());
    runtime = root / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    bin = root / "bin";
    fs::create_directory(bin);
    out = root / "out";
    fs::create_directory(out);
    env.Set("XDG_RUNTIME_DIR", runtime.string());
    env.Set("XDG_CONFIG_HOME", (root / "config").string());
    env.Set("HOME", root.string());
#ifdef _WIN32
    env.Set("TEMP", runtime.string());
    env.Set("TMP", runtime.string());
#endif
    env.Set("zipfile", std::nullopt);
    packer.UseRealSevenZip();
#ifndef _WIN32
    // Programs in the scratch bin are found by name, ahead of the system's.
    env.Set("PATH", bin.string() + ":" + std::getenv("PATH"));
#endif
    program.places.CurrentPlace = T(U8(out) + testing::kSeparator);
    BuildGadgets();
  }

  // A viewer is never waited for: one still writing its record may refill
  // the folder while it goes, so a second sweep follows a pause.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
    if (fs::exists(root)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      fs::remove_all(root, ignored);
    }
  }

  // The main window's gadgets, from the window's own table, without their texts.
  void BuildGadgets() {
    for (const GadgetRow& row : MainWindowGadgets()) {
      toolkit::GadgetSpec def;
      def.number = row.number;
      def.kind = row.kind;
      def.parent = row.parent;
      toolkit::CreateGadget(def);
    }
    toolkit::SetCheck(DefaultOption, true);
  }

  // The process's arguments, the program's own path first.
  void StartWith(const std::vector<std::string>& parameters) {
    program.start.arguments = {T("/opt/quillbox/quillbox")};
    for (const std::string& parameter : parameters) program.start.arguments.push_back(T(parameter));
  }

  fs::path PackingListPath() const { return runtime / "PackList.txt"; }

  // No private folder for the packing list: on POSIX none can be had, on
  // Windows no variable temp names one.
  void LoseThePrivateFolder() {
#ifdef _WIN32
    env.Set("TEMP", std::nullopt);
#else
    env.Set("XDG_RUNTIME_DIR", std::nullopt);
    env.Set("TMPDIR", (root / "missing" / "deeper").string());
#endif
  }

  // A viewer that records its arguments.
  void UseRecordingViewer() {
    SelectViewer(2, testing::MakeStandIn(bin, "viewer", {.record = Record()}).u16string());
  }

  // The viewer options as a user left them, and what the action derives from them.
  void SelectViewer(int selected, const Text& zipViewer) {
    toolkit::SetCheck(DefaultOption, selected == 0);
    toolkit::SetCheck(ExplorerOption, selected == 1);
    toolkit::SetCheck(OtherOption, selected == 2);
    program.viewer.ZipViewer = zipViewer;
    program.viewer.Selected = selected;
    program.viewer.ViewerCommand = selected == 1 ? Text(u"Explorer.exe") : selected == 2 ? zipViewer : Text();
  }

  fs::path Record() const { return root / "viewer-record"; }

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

  // Before the guard, so that its own changes are undone after the guard's.
  testing::InstalledPacker packer;
  EnvironmentGuard env;
  fs::path root, runtime, bin, out;
  Program program;
};

}  // namespace quillbox::archive_test
