// The whole action for 10,000 small files against bare 7-Zip on the same
// list, in pairs of rounds: start-up's packing list, the packer run with its
// output captured, the archive made sure of and handed to a viewer. Prints
// both medians and the median of the rounds' ratios, for the wall time and
// for the CPU time (this process and the children it reaped, 7-Zip among
// them, on both sides), and the CPU time the program spends itself.
//
// Usage: program_action_bench [files] [rounds]   (needs 7zz on PATH)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/packer_command.h"
#include "frame/event_loop.h"
#include "archive/packing_list.h"
#include "frame/program.h"
#include "paired.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "scripted/scripted_toolkit.h"
#include "window/packer_display.h"

// Both spawns below hand this on, so the packer inherits the bench's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace quillbox;
// Bare 7-Zip: the same list, its output thrown away, nothing around it.
bool BarePack(const std::string& packer, const fs::path& archive, const fs::path& list) {
  // The child's output and error streams go to /dev/null, so the peer pays nothing for a reader of
  // its messages.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string listArgument = "@";
  listArgument += list.string();
  const std::string archiveArgument = archive.string();
  // posix_spawn wants pointers to non-const char; the strings behind them are locals or parameters
  // that outlive the call.
  char* argv[] = {const_cast<char*>(packer.c_str()), const_cast<char*>("a"), const_cast<char*>(archiveArgument.c_str()),
                  const_cast<char*>(listArgument.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, packer.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: pid is waited for only when the spawn succeeded. Only a normal exit with
  // code 0 counts, so even 7-Zip's warning code 1 fails the round.
  return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// CPU seconds, user and system, of this process or of its reaped children.
double CpuSeconds(int who) {
  struct rusage usage {};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `side` and adds the CPU it took, all of it and this process's own.
template <typename Side>
bool Costing(Side&& side, std::vector<double>& all, std::vector<double>* own) {
  const double self = CpuSeconds(RUSAGE_SELF), children = CpuSeconds(RUSAGE_CHILDREN);
  const bool ok = side();
  const double selfTook = CpuSeconds(RUSAGE_SELF) - self;
  all.push_back(selfTook + CpuSeconds(RUSAGE_CHILDREN) - children);
  if (own != nullptr) own->push_back(selfTook);
  return ok;
}

// Walks PATH from colon to colon and returns the first entry that holds an executable `name`, or
// an empty string. Empty entries are skipped: in "/usr/bin::/bin" the entries start at 0, 9 and
// 10, and the one at 9 has no length.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path == nullptr ? std::string() : std::string(path);
  std::size_t start = 0;
  while (start < folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

// Makes the gadgets that the two Quillbox functions below share. They belong to the toolkit and
// not to a Program, so main calls this once, before the first round.
void CreateGadgets() {
  for (int number : {NameField, CommandText, LocatePackerButton, OtherOption}) {
    toolkit::GadgetSpec def;
    def.number = number;
    def.kind = number == NameField ? toolkit::GadgetKind::kStringField : toolkit::GadgetKind::kText;
    if (number == OtherOption) def.kind = toolkit::GadgetKind::kOptionButton;
    toolkit::CreateGadget(def);
  }
  // The viewer is a program that ends at once: the action does not wait for it anyway.
  toolkit::SetCheck(OtherOption, true);
}

// Start-up's part and the action, as the program runs them; `displays` gains
// the number of times the progress bar was set.
bool QuillboxPack(std::vector<double>& displays, const TextList& arguments, const Text& packer, const fs::path& folder,
                  const std::string& name) {
  Program program;
  program.start.arguments = arguments;
  WritePackingList(program.archive, program.start);
  program.archive.ZipCommand = packer;
  UpdatePackerDisplay(program.archive, program.window);
  program.places.CurrentPlace = TextFromUtf8(folder.string());
  program.viewer.ZipViewer = u"/bin/true";
  toolkit::SetGadgetText(NameField, TextFromUtf8(name));
  scripted::Scripted().gadgets[ProgressBar].progressSteps.clear();
  DispatchCommand(program, kActionCommand);
  while (program.archive.packing) HandleEvent(program, toolkit::WaitEvent());
  displays.push_back(static_cast<double>(scripted::Scripted().gadgets[ProgressBar].progressSteps.size()));
  if (program.frame.QuitReason != QuitReasons::kQuitAfterAction) {
    std::fprintf(stderr, "the action failed: %s\n", Utf8FromText(program.archive.StatusMessage).c_str());
    return false;
  }
  return true;
}

// The time from Escape, some way into the pack of `big`, until the loop is idle again.
double QuillboxCancel(const Text& packer, const fs::path& big, const fs::path& folder, const std::string& name) {
  // The same set-up as in QuillboxPack, but with one big file to pack. A negative result means
  // that the cancel could not be measured.
  Program program;
  program.start.arguments = {u"quillbox", TextFromUtf8(big.string())};
  WritePackingList(program.archive, program.start);
  program.archive.ZipCommand = packer;
  UpdatePackerDisplay(program.archive, program.window);
  program.places.CurrentPlace = TextFromUtf8(folder.string());
  toolkit::SetGadgetText(NameField, TextFromUtf8(name));
  DispatchCommand(program, kActionCommand);
  // 0.8 seconds matches the sleep in BareCancel, so both packs are cut off at about the same
  // point. The clock is read between events only.
  const auto started = std::chrono::steady_clock::now();
  while (program.archive.packing && bench::Seconds(started) < 0.8) HandleEvent(program, toolkit::WaitEvent());
  // A pack that is already over leaves nothing to cancel, so the input must keep the packer busy
  // for longer than the wait.
  if (!program.archive.packing) {
    std::fprintf(stderr, "the pack ended before the cancel\n");
    return -1;
  }
  toolkit::Event escape;
  escape.type = toolkit::EventType::kMenu;
  escape.id = kEscapeCommand;
  const auto pressed = std::chrono::steady_clock::now();
  // The whole cancel has to happen within this one call: no further events are handled before the
  // check below.
  HandleEvent(program, escape);
  // Read before the check, so that looking for the file is not part of the figure.
  const double took = bench::Seconds(pressed);
  if (program.archive.packing || fs::exists(folder / name)) {
    std::fprintf(stderr, "the cancel left the pack running or its file\n");
    return -1;
  }
  return took;
}

// Bare 7-Zip killed some way into the same pack, reaped, and its file removed.
double BareCancel(const std::string& packer, const fs::path& big, const fs::path& archive) {
  const std::string archiveArgument = archive.string(), bigArgument = big.string();
  char* argv[] = {const_cast<char*>(packer.c_str()), const_cast<char*>("a"), const_cast<char*>(archiveArgument.c_str()),
                  const_cast<char*>(bigArgument.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, packer.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  // The lead-in lies outside the measured time, which starts at the kill.
  usleep(800000);
  const auto pressed = std::chrono::steady_clock::now();
  // SIGKILL cannot be caught, so 7-Zip gets no chance to tidy up. Reaping it first makes sure that
  // it writes no more when the file is removed.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove(archive);
  return bench::Seconds(pressed);
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string packer = FindOnPath("7zz");
  if (packer.empty()) {
    std::fprintf(stderr, "7zz not found on PATH\n");
    return 1;
  }
  char pattern[] = "/tmp/quillbox-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  // The scratch folder goes on every way out.
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup{root};
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  fs::create_directory(root / "run");
  fs::permissions(root / "run", fs::perms::owner_all);
  fs::create_directory(root / "out");

  TextList arguments{u"quillbox"};
  std::string list = "\xEF\xBB\xBF";
  for (int i = 0; i < files; ++i) {
    const fs::path file = root / "in" / ("folder " + std::to_string(i / 500)) / ("file " + std::to_string(i) + ".txt");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "small file number " << i << "\n";
    arguments.push_back(TextFromUtf8(file.string()));
    list += file.string() + "\r\n";
  }
  const fs::path bareList = root / "bare-list.txt";
  std::ofstream(bareList, std::ios::binary) << list;

  CreateGadgets();
  bench::Pairs pairs, cpu;
  std::vector<double> ownCpu, displays;
  const bool done = bench::RunPairs(
      rounds,
      [&](int round) {
        return Costing(
            [&] {
              return QuillboxPack(displays, arguments, TextFromUtf8(packer), root / "out",
                                  "ours-" + std::to_string(round) + ".zip");
            },
            cpu.ours, &ownCpu);
      },
      [&](int round) {
        const bool packed = Costing(
            [&] { return BarePack(packer, root / "out" / ("bare-" + std::to_string(round) + ".zip"), bareList); },
            cpu.peer, nullptr);
        if (!packed) std::fprintf(stderr, "bare 7-Zip failed\n");
        return packed;
      },
      pairs);
  if (!done) return 1;
  for (std::size_t i = 0; i < cpu.ours.size(); ++i) cpu.ratios.push_back(cpu.ours[i] / cpu.peer[i]);
  std::printf("The action on %d files against bare 7zz a, wall time:\n", files);
  bench::PrintPairs("quillbox action", "bare 7zz a", pairs, "<= 1.02");
  std::printf("The same, CPU time (user and system, with 7-Zip's):\n");
  bench::PrintPairs("quillbox action", "bare 7zz a", cpu, "<= 1.03");
  const bench::Spread own = bench::SpreadOf(ownCpu);
  std::printf("  the program's own CPU, packing list and action: median %.1f ms (quartiles %.1f-%.1f)\n",
              own.median * 1e3, own.lowQuartile * 1e3, own.highQuartile * 1e3);
  const bench::Spread shown = bench::SpreadOf(displays);
  std::printf("  progress shown: median %.0f times a pack (quartiles %.0f-%.0f)\n", shown.median, shown.lowQuartile,
              shown.highQuartile);

  // The cancel, on a file that takes 7-Zip seconds.
  const fs::path big = root / "big.bin";
  {
    std::ofstream out(big, std::ios::binary);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::string block(1 << 20, '\0');
    for (int megabyte = 0; megabyte < 40; ++megabyte) {
      for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(&block[i], &state, 8);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  bench::Pairs cancels;
  for (int round = 0; round < rounds; ++round) {
    const std::string n = std::to_string(round);
    const double bare = BareCancel(packer, big, root / "out" / ("bare-big-" + n + ".7z"));
    const double ours = QuillboxCancel(TextFromUtf8(packer), big, root / "out", "big-" + n + ".7z");
    if (bare < 0 || ours < 0) return 1;
    cancels.ours.push_back(ours);
    cancels.peer.push_back(bare);
    cancels.ratios.push_back(ours / bare);
  }
  std::printf("Escape during a pack until the window is idle again, against killing bare 7zz:\n");
  bench::PrintPairs("quillbox cancel", "bare kill and reap", cancels, "quillbox cancel <= 500 ms");
  return 0;
}
