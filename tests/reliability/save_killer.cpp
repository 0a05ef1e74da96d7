// Kills saves of a large settings file at random moments and checks what a
// user would find afterwards: the file always whole, old or new, and at most
// one temporary file beside it.
//   quillbox_save_killer KILLS [MEGABYTES]
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "settings/settings_store.h"

namespace {

namespace fs = std::filesystem;
using quillbox::SettingsStore;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a run of the program does at its end: the file loaded, one setting
// changed, the file saved.
bool SaveGeneration(const fs::path& file, int generation) {
  SettingsStore store;
  store.SettingsPath = file.u16string();
  if (!quillbox::LoadSettings(store)) return false;
  store.CurrentSection = u"Main";
  quillbox::SettingsAccess(store, quillbox::SettingsMode::kWrite, u"Generation", quillbox::DecimalText(generation));
  return quillbox::SaveSettings(store);
}

// Everything in the folder but the settings file itself.
int Leftovers(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().filename() != "Quillbox.ini";
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 100;
  const int megabytes = argc > 2 ? std::atoi(argv[2]) : 2;
  // Below the system's temporary folder, $TMPDIR when set.
  std::error_code error;
  std::string pattern = (fs::temp_directory_path(error) / "quillbox-save-kill-XXXXXX").string();
  if (error || mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path root(pattern), folder = root / "settings", expect = root / "expect";
  fs::create_directories(folder);
  fs::create_directories(expect);
  const fs::path file = folder / "Quillbox.ini";

  {
    std::ofstream out(file, std::ios::binary);
    out << "\xEF\xBB\xBF[Main]\r\nGeneration=0\r\n[MRU]\r\n";
    const std::string tail(60, 'x');
    for (long i = 0; out.tellp() < static_cast<long>(megabytes) << 20; ++i)
      out << "mru" << i << "=/home/u/" << tail << i << "/\r\n";
  }
  if (!SaveGeneration(file, 0)) return 2;

  // How long one whole save takes here, so that the kills fall across it.
  const auto started = std::chrono::steady_clock::now();
  fs::copy_file(file, expect / "Quillbox.ini", fs::copy_options::overwrite_existing);
  if (!SaveGeneration(expect / "Quillbox.ini", 0)) return 2;
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, whole.count() * 2);
  int old = 0, fresh = 0, broken = 0, completed = 0, mostLeftovers = 0;
  std::string current = ReadBytes(file);
  for (int generation = 1; generation <= kills; ++generation) {
    // The content this save writes when nothing stops it.
    fs::copy_file(file, expect / "Quillbox.ini", fs::copy_options::overwrite_existing);
    if (!SaveGeneration(expect / "Quillbox.ini", generation)) return 2;
    const std::string next = ReadBytes(expect / "Quillbox.ini");

    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) _exit(SaveGeneration(file, generation) ? 0 : 1);
    usleep(static_cast<useconds_t>(moment(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    completed += WIFEXITED(status) && WEXITSTATUS(status) == 0;

    const std::string now = ReadBytes(file);
    if (now == current) {
      ++old;
    } else if (now == next) {
      ++fresh;
      current = next;
    } else {
      ++broken;
      current = now;
    }
    mostLeftovers = std::max(mostLeftovers, Leftovers(folder));
  }
  const int finalLeftovers = Leftovers(folder);
  std::printf(
      "kill during save: %d kills of saves of a %d MB file (one save %.0f ms, seed %u): %d left the old file, %d the new "
      "one, %d a broken one; %d saves ended before their kill; at most %d leftover file(s) at a time, %d at the end\n",
      kills, megabytes, static_cast<double>(whole.count()) / 1000.0, seed, old, fresh, broken, completed, mostLeftovers,
      finalLeftovers);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return broken == 0 && mostLeftovers <= 1 && old + fresh == kills ? 0 : 1;
}
