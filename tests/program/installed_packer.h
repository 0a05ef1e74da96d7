// The packer installed on the system, as one test sets it: on POSIX the first
// of 7z, 7zz and 7za on PATH; on Windows 7z.exe in the folder that the
// registry value HKEY_CURRENT_USER\Software\7-ZIP "path" names. The user's
// registry is not written: for as long as the object lives, this process's
// HKEY_CURRENT_USER is mapped onto a volatile key of its own, empty at first,
// so no packer is installed until the test installs one. PATH and the
// mapping are put back at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quillbox::testing {

class InstalledPacker {
 public:
  InstalledPacker();
  ~InstalledPacker();
  InstalledPacker(const InstalledPacker&) = delete;
  InstalledPacker& operator=(const InstalledPacker&) = delete;

  // The file name the packer is looked for under: "7z", or "7z.exe" on Windows.
  static std::string FileName();
  // The packer is looked for in `folder` alone.
  void LookIn(const std::filesystem::path& folder);
  // The system names no place to look for the packer: no PATH, no registry value.
  void LookNowhere();
  // The genuine 7-Zip of RealSevenZip() is the installed packer.
  void UseRealSevenZip();

 private:
#ifdef _WIN32
  void* scratchKey_ = nullptr;  // HKEY
  std::wstring scratchName_;
#else
  std::optional<std::string> savedPath_;
#endif
};

// The genuine 7-Zip the tests pack and unpack with: the program named by the
// variable QUILLBOX_TEST_7Z, else /usr/bin/7z on POSIX (on Windows the
// variable must name a 7z.exe). UTF-8.
std::string RealSevenZip();

}  // namespace quillbox::testing
