// The stand-in programs of the tests (tests/stand_in): copies of one small
// program under the names a test needs, each told by a file beside it what to
// do when it is started, and the record of how it was started.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillbox::testing {

struct StandInOrders {
  std::vector<std::string> out{};     // lines on the standard output
  std::vector<std::string> errors{};  // lines on the error output
  int exitCode = 0;
  bool die = false;                 // end abnormally instead (a signal, a crash status)
  std::filesystem::path record{};   // where its arguments are recorded; empty: nowhere
  std::vector<std::string> then{};  // further orders of tests/stand_in, carried out after the record
};

// A stand-in at folder/name (with the system's program ending, ".exe" on
// Windows) that does what `orders` say; returns its path.
std::filesystem::path MakeStandIn(const std::filesystem::path& folder, const std::string& name,
                                  const StandInOrders& orders = {});

// The arguments a stand-in recorded at `record`, in UTF-8; empty when no
// record appeared within a few seconds.
std::vector<std::string> RecordedArguments(const std::filesystem::path& record);

}  // namespace quillbox::testing
