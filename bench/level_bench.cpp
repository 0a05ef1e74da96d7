// Store against Normal: the program packs the same photos, incompressible
// data as JPEG files are, once with the compression level Store and once with
// Normal, in pairs of rounds (the order turning each round). Prints both
// medians, the median of the rounds' ratios of wall time (Store over Normal),
// and the archives' sizes and their ratio.
//
// Usage: level_bench [megabytes] [rounds] [zip|7z]   (defaults 500, 3, zip; needs 7z or 7zz on PATH)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/pack_options.h"
#include "archive/packing_list.h"
#include "frame/event_loop.h"
#include "frame/program.h"
#include "paired.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "window/packer_display.h"

namespace {

namespace fs = std::filesystem;
using namespace quillbox;

void CreateGadgets() {
  for (int number : {NameField, CommandText, LocatePackerButton, OtherOption}) {
    toolkit::GadgetSpec def;
    def.number = number;
    def.kind = number == NameField ? toolkit::GadgetKind::kStringField : toolkit::GadgetKind::kText;
    if (number == OtherOption) def.kind = toolkit::GadgetKind::kOptionButton;
    toolkit::CreateGadget(def);
  }
  toolkit::SetCheck(OtherOption, true);
}

// A photo's worth of bytes: a JPEG's start and end markers around data that,
// like a JPEG's entropy-coded body, no general compressor can shrink.
void WritePhoto(const fs::path& path, std::size_t bytes, std::uint64_t seed) {
  std::string data(bytes, '\0');
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    for (int b = 0; b < 8; ++b) data[i + b] = static_cast<char>(state >> (8 * b));
  }
  const char start[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00";
  data.replace(0, sizeof start - 1, start, sizeof start - 1);
  data[data.size() - 2] = '\xFF';
  data[data.size() - 1] = '\xD9';
  std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

bool Pack(const TextList& arguments, int level, const fs::path& folder, const std::string& name) {
  Program program;
  program.start.arguments = arguments;
  WritePackingList(program.archive, program.start);
  UpdatePackerDisplay(program.archive, program.window);
  program.archive.options.level = level;
  program.places.CurrentPlace = TextFromUtf8(folder.string());
  program.viewer.ZipViewer = u"/bin/true";
  toolkit::SetGadgetText(NameField, TextFromUtf8(name));
  DispatchCommand(program, kActionCommand);
  while (program.archive.packing) HandleEvent(program, toolkit::WaitEvent());
  if (program.frame.QuitReason != QuitReasons::kQuitAfterAction) {
    std::fprintf(stderr, "the pack failed: %s\n", Utf8FromText(program.archive.StatusMessage).c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 500;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string form = argc > 3 ? argv[3] : "zip";
  if (sys::InstalledPackerPath().empty()) {
    std::fprintf(stderr, "no 7z, 7zz or 7za on PATH\n");
    return 1;
  }
  char pattern[] = "/tmp/quillbox-level-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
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
  fs::create_directory(root / "photos");

  // Photos of 5 MB each, as a camera makes them.
  constexpr std::size_t kPhoto = 5u << 20;
  const std::size_t photos = (static_cast<std::size_t>(megabytes) << 20) / kPhoto;
  TextList arguments{u"quillbox"};
  for (std::size_t i = 0; i < photos; ++i) {
    const fs::path photo = root / "photos" / ("IMG_" + std::to_string(1000 + i) + ".jpg");
    WritePhoto(photo, kPhoto, i);
    arguments.push_back(TextFromUtf8(photo.string()));
  }
  const double input = static_cast<double>(photos * kPhoto);

  CreateGadgets();
  std::vector<double> storeSizes, normalSizes;
  bench::Pairs pairs;
  const auto packed = [&](int level, int round, std::vector<double>& sizes) {
    const std::string name = (level == 0 ? "store-" : "normal-") + std::to_string(round) + "." + form;
    if (!Pack(arguments, level, root / "out", name)) return false;
    sizes.push_back(static_cast<double>(fs::file_size(root / "out" / name)));
    fs::remove(root / "out" / name);
    return true;
  };
  const bool done = bench::RunPairs(
      rounds, [&](int round) { return packed(0, round, storeSizes); },
      [&](int round) { return packed(kNormalLevel, round, normalSizes); }, pairs);
  if (!done) return 1;
  std::printf("Store against Normal, %zu photos of JPEG-like data (%.0f MB) into .%s, %d pairs:\n", photos, input / 1e6,
              form.c_str(), rounds);
  bench::PrintPairs("Store (-mx0)", "Normal (no switch)", pairs, "");
  const double store = bench::SpreadOf(storeSizes).median, normal = bench::SpreadOf(normalSizes).median;
  std::printf(
      "  archive size: Store %.0f bytes (%.5f of the input), Normal %.0f bytes (%.5f); Store over Normal %.5f\n", store,
      store / input, normal, normal / input, store / normal);
  return 0;
}
