// Names that 7-Zip would take for something else, or that a packing-list
// line cannot carry: each test that packs real files with real 7-Zip checks
// them all.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "program/installed_packer.h"

namespace quillbox::archive_test {

struct HostileName {
  const char* what;
  std::string name;                     // UTF-8, or the bytes of a POSIX name
  std::vector<std::string> lookAlikes;  // files beside it that must stay out
};

// Names a list line cannot carry as they are, or that 7-Zip would read as
// patterns, switches or list files, each beside the files it could be
// mistaken for.
inline std::vector<HostileName> HostileNames() {
  std::vector<HostileName> names = {
      {"leading blank", " sp", {"sp"}},       {"leading dash", "-x", {"x"}},
      {"double dash", "--", {"x"}},           {"leading at", "@at", {"at"}},
      {"brackets", "[ab]", {"a", "b", "ab"}}, {"mark at the start", "\xEF\xBB\xBFmark", {"mark"}},
  };
#ifndef _WIN32  // no Windows name holds these characters
  const std::vector<HostileName> posix = {
      {"star", "a*", {"a1", "ab"}},
      {"question mark", "q?", {"qx", "qq"}},
      {"a lone star", "*", {"other", ".ssh/id_rsa"}},
      {"trailing blank", "tr ", {"tr"}},
      {"quotes", "\"qu\"", {"qu"}},
      {"a quote inside", "a\"b", {"ab"}},
      {"tab at the start", "\tt", {"t"}},
      {"line end", "nl\nx", {"nl", "x"}},
      {"no UTF-8", "bad\xFF\xFE", {"bad"}},
      {"Latin-1", "caf\xE9", {"caf\xC3\xA9"}},
      {"backslash", "b\\s", {"b", "s"}},
  };
  names.insert(names.end(), posix.begin(), posix.end());
#endif
  return names;
}

// The genuine packers to check: 7z, 7zz and 7za where installed on POSIX, the
// 7z.exe of the tests on Windows.
inline std::vector<std::string> RealPackers() {
#ifdef _WIN32
  return {testing::RealSevenZip()};
#else
  std::vector<std::string> packers;
  for (const char* name : {"7z", "7zz", "7za"}) {
    if (std::filesystem::exists(std::filesystem::path("/usr/bin") / name))
      packers.push_back(std::string("/usr/bin/") + name);
  }
  return packers;
#endif
}

}  // namespace quillbox::archive_test
