// Any bytes as a settings file: a load and a save, then a second load and
// save, must give the same file twice. A save normalises the file once; after
// that, loading and saving is a fixed point, and the saved file reads back
// as the same lines.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/settings_store.h"

namespace {

// A scratch folder of this process's own, in memory when the system has one,
// so that no user's settings are ever touched.
// Kept for the whole run (never destroyed), so the clean-up at exit can use it.
const std::string& ScratchFolder() {
  static const std::string* folder = [] {
    std::string base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/quillbox-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "settings fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/Quillbox.ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(out.good(), "cannot write the input file");
  }
  quillbox::SettingsStore store;
  store.SettingsPath = quillbox::TextFromUtf8(path);

  Check(quillbox::LoadSettings(store), "first load failed");
  Check(quillbox::SaveSettings(store), "first save failed");
  const std::string second = ReadFile(path);
  const quillbox::SettingsDocument firstDocument = store.document;

  Check(quillbox::LoadSettings(store), "second load failed");
  Check(quillbox::SaveSettings(store), "second save failed");
  const std::string third = ReadFile(path);

  Check(second == third, "the second save changed the file");
  Check(store.document.size() == firstDocument.size(), "the second load gave another number of lines");
  for (std::size_t i = 0; i < firstDocument.size(); ++i) {
    Check(store.document[i].Key == firstDocument[i].Key && store.document[i].Value == firstDocument[i].Value,
          "the second load gave another line");
  }
  return 0;
}
