#include "program/stand_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/system.h"
#include "program/native_paths.h"

namespace quillbox::testing {

namespace fs = std::filesystem;

namespace {

// Built beside the test program.
fs::path BuiltStandIn() {
  return fs::path(sys::ProgramFileName()).parent_path() / PathFromUtf8("quillbox_stand_in" + kProgramSuffix);
}

}  // namespace

fs::path MakeStandIn(const fs::path& folder, const std::string& name, const StandInOrders& orders) {
  const fs::path program = folder / PathFromUtf8(name + kProgramSuffix);
  std::error_code error;
  fs::create_directories(folder, error);
  // A copy made for an earlier step may still be running (a viewer is not
  // waited for), and a running program cannot be overwritten: it is removed
  // first, and on Windows, where even that waits for its end, tried again.
  for (int attempt = 0; attempt < 80; ++attempt) {
    error.clear();
    fs::remove(program, error);
    error.clear();
    fs::copy_file(BuiltStandIn(), program, fs::copy_options::overwrite_existing, error);
    if (!error) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_FALSE(error) << "cannot copy the stand-in " << Utf8FromPath(BuiltStandIn()) << ": " << error.message();
  std::string text;
  for (const std::string& line : orders.out) text += "out " + line + "\n";
  for (const std::string& line : orders.errors) text += "err " + line + "\n";
  if (!orders.record.empty()) text += "record " + Utf8FromPath(orders.record) + "\n";
  for (const std::string& order : orders.then) text += order + "\n";
  if (orders.die) text += "die\n";
  text += "exit " + std::to_string(orders.exitCode) + "\n";
  std::ofstream file(fs::path(program.native() + fs::path(".do").native()), std::ios::binary | std::ios::trunc);
  file << text;
  EXPECT_TRUE(file.good()) << Utf8FromPath(program);
  return program;
}

std::vector<std::string> RecordedArguments(const fs::path& record) {
  // A started program is not waited for: its record comes when it comes.
  for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::ifstream file(record, std::ios::binary);
  std::vector<std::string> arguments;
  std::string line;
  if (!std::getline(file, line)) return arguments;
  const std::size_t count = std::stoul(line);
  while (std::getline(file, line)) arguments.push_back(line);
  // An argument holding a line end would read as more than one.
  EXPECT_EQ(arguments.size(), count) << Utf8FromPath(record);
  return arguments;
}

}  // namespace quillbox::testing
