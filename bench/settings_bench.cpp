// Settings load and save against SimpleIni, in pairs of rounds.
//
// Each round loads a file, reads its places, rewrites the places section the
// way the program does at exit and saves the file. Two files: a user's own
// (about 30 lines, a handful of places) and a generated one of 10,000 lines
// holding 1,000 places. The user's file is measured twice: as a start finds
// it, written by an earlier run's exit a while before (each round takes one
// of many copies, each in a folder of its own, last saved hundreds of rounds
// earlier), and saved by the round just before, as when one window ends
// right after another (the save then reads the file again, since a change
// made within one step of the file system's clock could not be told from its
// times). Two peers: SimpleIni as it saves (a plain rewrite
// where the file stands), and the fair peer, SimpleIni followed by the same
// write beside the file (keeping its permissions), fsync, rename and fsync of
// the folder that our save makes so that no crash can cost a setting. Our
// save also sweeps the leftovers of killed saves and locks its own file
// while it runs; the peer does neither. The files live in a scratch
// folder in memory (/dev/shm when there is one), so the disk's speed is left
// out.
// The counting operator new below replaces the global one; GCC cannot see
// that its operator delete is the matching one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
#define SI_NO_CONVERSION   // UTF-8 kept as bytes, as our file is
#define SI_IMPLEMENTATION  // Debian's header keeps the templates' bodies behind this
#include <SimpleIni.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "paired.h"
#include "settings/settings_sections.h"
#include "settings/settings_store.h"

namespace {

// Every heap allocation of the process is counted, to show what the writes cost.
std::atomic<long> gAllocations{0};

std::string PlaceFolder(int i) { return "/home/ann/Projects/archive-" + std::to_string(i) + "/"; }

std::string Places(int places) {
  std::string lines = "\r\n[MRU]\r\n";
  for (int i = 1; i <= places; ++i) lines += "mru" + std::to_string(i) + "=" + PlaceFolder(i) + "\r\n";
  return lines;
}

// The sections the program writes, with the comments a user adds.
std::string ProgramSections() {
  std::string file = "\xEF\xBB\xBF";
  file += "\r\n[Main]\r\nWidth=380\r\nWinX=200\r\nWinY=120\r\nKeepPos=1\r\n";
  for (int i = 0; i < 8; ++i) file += ";note " + std::to_string(i) + "\r\n";
  file += "\r\n[Command]\r\nZipCommand=/usr/bin/7z\r\nZipArguments=a \"%zipfile%\" @%temp%/PackList.txt\r\n";
  file += "\r\n[Viewer]\r\nSelected=1\r\nZipViewer=/usr/bin/file-roller\r\n";
  return file;
}

// A user's file: the program's sections and eight places, 32 lines.
std::string UserFile() { return ProgramSections() + Places(8); }

// 10,000 lines: 1,000 places among 898 other sections of ten lines each.
std::string LargeFile() {
  constexpr int kOtherSections = 898;
  std::string file = ProgramSections();
  for (int s = 0; s < kOtherSections; ++s) {
    if (s == kOtherSections / 2) file += Places(1000);
    file += "\r\n[Section" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 9; ++k) file += "Key" + std::to_string(k) + "=value " + std::to_string(s * 9 + k) + "\r\n";
  }
  return file;
}

const std::string& Scratch() {
  static const std::string* folder = [] {
    const std::string base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/quillbox-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    return new std::string(pattern);
  }();
  return *folder;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The places the round keeps: those it read, the last one dropped and a new
// one put first, as a run that packs into a new place does.
std::vector<quillbox::Text> NewPlaces(std::vector<quillbox::Text> read, int round) {
  if (!read.empty()) read.pop_back();
  read.insert(read.begin(), quillbox::TextFromUtf8(PlaceFolder(100000 + round)));
  return read;
}

// One load, places read and rewrite and save, the way the program does.
// `settled` counts the loads that found the file's version known.
bool QuillboxRound(const std::string& path, int round, long& writeAllocations, int& settled) {
  quillbox::SettingsStore store;
  store.SettingsPath = quillbox::TextFromUtf8(path);
  if (!quillbox::LoadSettings(store)) return false;
  settled += store.loadedVersion.known;
  const std::vector<quillbox::Text> places = NewPlaces(quillbox::LoadMruSection(store), round);
  const long before = gAllocations.load();
  quillbox::SaveMruSection(store, places);
  writeAllocations = gAllocations.load() - before;
  return quillbox::SaveSettings(store);
}

// What the fair peer adds to SimpleIni's save: the write beside the file
// (which keeps the file's permissions, as a save that replaces a file must),
// its fsync, the rename and the folder's fsync.
bool SaveBeside(const std::string& path, const std::string& bytes) {
  const std::string folderPath = path.substr(0, path.find_last_of('/'));
  struct stat old {};
  if (stat(path.c_str(), &old) != 0) return false;
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, old.st_mode & 07777) == 0 &&
            write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok && rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool SimpleIniRound(const std::string& path, int round, bool fair) {
  CSimpleIniA ini;
  ini.SetUnicode(true);
  if (ini.LoadFile(path.c_str()) < 0) return false;
  CSimpleIniA::TNamesDepend keys;
  ini.GetAllKeys("MRU", keys);
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<quillbox::Text> read;
  for (const auto& key : keys) read.push_back(quillbox::TextFromUtf8(ini.GetValue("MRU", key.pItem, "")));
  const std::vector<quillbox::Text> places = NewPlaces(read, round);
  ini.Delete("MRU", nullptr);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::string key = "mru" + std::to_string(i + 1);
    ini.SetValue("MRU", key.c_str(), quillbox::Utf8FromText(places[i]).c_str());
  }
  if (!fair) return ini.SaveFile(path.c_str(), true) >= 0;
  std::string bytes;
  return ini.Save(bytes, true) >= 0 && SaveBeside(path, bytes);
}

// Pairs of rounds on one file against one peer; false when a load or save
// failed. Each side has `copies` of the file, each in a folder of its own,
// and round r takes copy r % copies.
bool Compare(const char* title, const std::string& file, bool fair, int rounds, int copies, const char* goal) {
  std::vector<std::string> ours, peer;
  for (int i = 0; i < copies; ++i) {
    const std::string number = std::to_string(i);
    std::filesystem::create_directories(Scratch() + "/ours" + number);
    std::filesystem::create_directories(Scratch() + "/peer" + number);
    ours.push_back(Scratch() + "/ours" + number + "/Quillbox.ini");
    peer.push_back(Scratch() + "/peer" + number + "/SimpleIni.ini");
    WriteFile(ours.back(), file);
    WriteFile(peer.back(), file);
  }
  long writeAllocations = 0;
  int settled = 0;
  // One round of each copy first, not counted: both then find warm caches.
  bool done = true;
  for (int i = 0; i < copies && done; ++i) {
    done = QuillboxRound(ours[i], 0, writeAllocations, settled) && SimpleIniRound(peer[i], 0, fair);
  }
  settled = 0;
  bench::Pairs pairs;
  const auto copy = [&](int round) { return static_cast<std::size_t>(round % copies); };
  done =
      done && bench::RunPairs(
                  rounds, [&](int round) { return QuillboxRound(ours[copy(round)], round, writeAllocations, settled); },
                  [&](int round) { return SimpleIniRound(peer[copy(round)], round, fair); }, pairs);
  for (int i = 0; i < copies; ++i) {
    std::error_code ignored;
    std::filesystem::remove_all(Scratch() + "/ours" + std::to_string(i), ignored);
    std::filesystem::remove_all(Scratch() + "/peer" + std::to_string(i), ignored);
  }
  if (!done) return false;
  std::printf("%s\n", title);
  bench::PrintPairs("Quillbox", fair ? "SimpleIni + write beside" : "SimpleIni", pairs, goal);
  std::printf("  allocations of the places rewrite: %ld\n", writeAllocations);
  std::printf("  loads that found the file's version settled (its save not reading it again): %d of %d\n", settled,
              rounds);
  return true;
}

// Copies of the user's file: enough that each was saved more than a step of
// the file system's clock (4 ms here) before its round comes again.
constexpr int kUserCopies = 256;

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// settings_bench [ROUNDS [user|fresh|large]]: every file, or only the one named.
int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::string only = argc > 2 ? argv[2] : "";
  bool done = true;
  if (only.empty() || only == "user") {
    done =
        Compare("Settings of a user's file (32 lines, 8 places) as a start finds it, Quillbox against the fair peer:",
                UserFile(), true, rounds * 5, kUserCopies, "<= 1");
  }
  if (done && (only.empty() || only == "fresh")) {
    done = Compare("The same file saved by the round before, Quillbox against the fair peer:", UserFile(), true,
                   rounds * 5, 1, "");
  }
  if (done && (only.empty() || only == "large")) {
    const std::string large = LargeFile();
    done = Compare("Settings of 10,000 lines (1,000 places), Quillbox against the fair peer:", large, true, rounds, 1,
                   "<= 1") &&
           Compare("Settings of 10,000 lines (1,000 places), Quillbox against SimpleIni's own save:", large, false,
                   rounds, 1, "");
  }
  std::error_code ignored;
  std::filesystem::remove_all(Scratch(), ignored);
  if (!done) {
    std::fprintf(stderr, "settings_bench: a load or save failed\n");
    return 1;
  }
  return 0;
}
