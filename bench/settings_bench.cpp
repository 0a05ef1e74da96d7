// Settings load and save against SimpleIni, in pairs of rounds.
//
// Both load the same generated file of 10,000 lines holding 1,000 places,
// rewrite the places section the way the program does at exit (remove the
// section, then one write per place) and save the file. The files live in a
// scratch folder in memory (/dev/shm when there is one), so the disk's speed
// is left out; our save still writes beside the file and renames it.
// The counting operator new below replaces the global one; GCC cannot see
// that its operator delete is the matching one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
#define SI_NO_CONVERSION  // UTF-8 kept as bytes, as our file is
#define SI_IMPLEMENTATION  // Debian's header keeps the templates' bodies behind this
#include <SimpleIni.h>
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
#include "settings/settings_store.h"

namespace {

// Every heap allocation of the process is counted, to show what the writes cost.
std::atomic<long> gAllocations{0};

constexpr int kPlaces = 1000;
constexpr int kOtherSections = 898;  // of ten lines each

std::string PlaceFolder(int i) { return "/home/ann/Projects/archive-" + std::to_string(i) + "/"; }

std::string GeneratedFile() {
  std::string file = "\xEF\xBB\xBF";
  file += "\r\n[Main]\r\nWidth=380\r\nWinX=200\r\nWinY=120\r\nKeepPos=1\r\n";
  for (int i = 0; i < 8; ++i) file += ";note " + std::to_string(i) + "\r\n";
  file += "\r\n[Command]\r\nZipCommand=/usr/bin/7z\r\nZipArguments=a \"%zipfile%\" @%temp%/PackList.txt\r\n";
  file += "\r\n[Viewer]\r\nSelected=1\r\nZipViewer=/usr/bin/file-roller\r\n";
  for (int s = 0; s < kOtherSections; ++s) {
    if (s == kOtherSections / 2) {  // the places stand among the other sections
      file += "\r\n[MRU]\r\n";
      for (int i = 1; i <= kPlaces; ++i) file += "mru" + std::to_string(i) + "=" + PlaceFolder(i) + "\r\n";
    }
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

struct Places {
  std::vector<quillbox::Text> keys, folders;
  std::vector<std::string> keysA, foldersA;
};

const Places& PlaceTexts() {
  static const Places places = [] {
    Places p;
    for (int i = 1; i <= kPlaces; ++i) {
      p.keysA.push_back("mru" + std::to_string(i));
      p.foldersA.push_back(PlaceFolder(i));
      p.keys.push_back(quillbox::TextFromUtf8(p.keysA.back()));
      p.folders.push_back(quillbox::TextFromUtf8(p.foldersA.back()));
    }
    return p;
  }();
  return places;
}

// One load, places rewrite and save, the way the program does at exit.
bool QuillboxRound(const std::string& path, long& writeAllocations) {
  const Places& places = PlaceTexts();
  quillbox::SettingsStore store;
  store.SettingsPath = quillbox::TextFromUtf8(path);
  if (!quillbox::LoadSettings(store)) return false;
  store.CurrentSection = u"MRU";
  quillbox::SettingsAccess(store, quillbox::SettingsMode::kDeleteSection, u"", u"");
  const long before = gAllocations.load();
  for (int i = 0; i < kPlaces; ++i) quillbox::SettingsAccess(store, quillbox::SettingsMode::kWrite, places.keys[i], places.folders[i]);
  writeAllocations = gAllocations.load() - before;
  return quillbox::SaveSettings(store);
}

bool SimpleIniRound(const std::string& path) {
  const Places& places = PlaceTexts();
  CSimpleIniA ini;
  ini.SetUnicode(true);
  if (ini.LoadFile(path.c_str()) < 0) return false;
  ini.Delete("MRU", nullptr);
  for (int i = 0; i < kPlaces; ++i) ini.SetValue("MRU", places.keysA[i].c_str(), places.foldersA[i].c_str());
  return ini.SaveFile(path.c_str(), true) >= 0;
}

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::string ours = Scratch() + "/Quillbox.ini", peer = Scratch() + "/SimpleIni.ini";
  WriteFile(ours, GeneratedFile());
  WriteFile(peer, GeneratedFile());
  PlaceTexts();
  long writeAllocations = 0;
  // One round of each first, not counted: both then find warm caches.
  bool done = QuillboxRound(ours, writeAllocations) && SimpleIniRound(peer);
  bench::Pairs pairs;
  done = done && bench::RunPairs(
                     rounds, [&](int) { return QuillboxRound(ours, writeAllocations); },
                     [&](int) { return SimpleIniRound(peer); }, pairs);
  std::error_code ignored;
  std::filesystem::remove_all(Scratch(), ignored);
  if (!done) {
    std::fprintf(stderr, "settings_bench: a load or save failed\n");
    return 1;
  }
  std::printf("Settings load + MRU rewrite + save of 10,000 lines, Quillbox against SimpleIni:\n");
  bench::PrintPairs("Quillbox", "SimpleIni", pairs, "<= 1");
  // Each write walks the whole document and compares every key of the section
  // on the way; the allocations come from the new lines alone.
  std::printf("  allocations per place written: %.2f\n", static_cast<double>(writeAllocations) / kPlaces);
  return 0;
}
