// The packer installed on the system, as one test sets it: on POSIX the first
// of 7z, 7zz and 7za on PATH; on Windows 7z.exe in the folder that the
// registry value HKEY_CURRENT_USER\Software\7-ZIP "path" names. The user's
// registry is not written: for as long as the object lives, this process's
// HKEY_CURRENT_USER is mapped onto a volatile key of its own, empty at first,
// so no packer is installed until the test installs one. On Windows the
// installation for everyone (HKEY_LOCAL_MACHINE, mapped the same way) and the
// Program Files folders are set aside only by LookNowhere and the methods that
// install there. PATH and the variables change through the test's
// environment guard, which puts them back; the mappings are put back when
// the object ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program/test_environment.h"

namespace quillbox::testing {

class InstalledPacker {
 public:
  explicit InstalledPacker(EnvironmentGuard& environment);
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

#ifdef _WIN32
  // 7-Zip installed for everyone: `value` (Path, Path64, Path32) under
  // HKEY_LOCAL_MACHINE\Software\7-Zip names `folder`.
  void InstallForEveryone(const std::wstring& value, const std::filesystem::path& folder);
  // The Program Files folder that `variable` (ProgramW6432, ProgramFiles,
  // ProgramFiles(x86)) names is `folder`.
  void SetProgramFiles(const std::wstring& variable, const std::filesystem::path& folder);
#endif

 private:
  EnvironmentGuard& environment_;
#ifdef _WIN32
  // From the first use on: HKEY_LOCAL_MACHINE on an empty key of its own, no
  // Program Files folders.
  void SetMachineAside();

  void* scratchKey_ = nullptr;  // HKEY
  void* machineKey_ = nullptr;  // HKEY
  std::wstring scratchName_;
#endif
};

// The genuine 7-Zip the tests pack and unpack with: the program named by the
// variable QUILLBOX_TEST_7Z, else /usr/bin/7z on POSIX (on Windows the
// variable must name a 7z.exe). UTF-8.
std::string RealSevenZip();

}  // namespace quillbox::testing
