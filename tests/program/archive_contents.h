// Archives read from outside the program, and files to pack that take a
// while: what the tests of tar archives and of one archive per item share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_names.h"
#include "program/archive_fixture.h"
#include "program/hidden_run.h"

namespace quillbox::archive_test {

#ifndef _WIN32
// One line of `tar --quoting-style=c -t`: a C string literal.
inline std::string FromCLiteral(const std::string& line) {
  std::string name;
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    if (line[i] != '\\') {
      name += line[i];
      continue;
    }
    const char next = line[++i];
    if (next >= '0' && next <= '7') {
      int value = 0;
      for (int digits = 0; digits < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++digits, ++i) {
        value = value * 8 + (line[i] - '0');
      }
      --i;
      name += static_cast<char>(value);
      continue;
    }
    const std::string from = "abfnrtv", to = "\a\b\f\n\r\t\v";
    const std::size_t at = from.find(next);
    name += at == std::string::npos ? next : to[at];
  }
  return name;
}
#endif

// The members of a tar archive, folders without their trailing "/".
inline std::multiset<std::string> TarMembers(const fs::path& archive) {
  std::multiset<std::string> members;
#ifdef _WIN32
  // 7-Zip opens a compressed tar as the compressed stream: the tar is taken out first.
  fs::path tar = archive;
  if (IsCompressedTar(FormOfName(archive.u16string()))) {
    tar = archive.parent_path() / "unpacked" / "inner.tar";
    fs::create_directories(tar.parent_path());
    sys::RunRequest unpack;
    unpack.program = T(testing::RealSevenZip());
    unpack.arguments = {u"e", u"-y", u"-o" + tar.parent_path().u16string(), archive.u16string()};
    EXPECT_EQ(testing::RunHidden(unpack).exitCode, 0);
    for (const auto& entry : fs::directory_iterator(tar.parent_path())) {
      if (entry.path() != tar) fs::rename(entry.path(), tar);
    }
  }
  for (const std::string& name : ArchiveNames(tar)) members.insert(name);
  if (tar != archive) fs::remove_all(tar.parent_path());
#else
  sys::RunRequest list;
  list.program = u"tar";
  list.arguments = {u"--quoting-style=c", u"-tf", archive.u16string()};
  const sys::RunResult listed = testing::RunHidden(list);
  EXPECT_TRUE(listed.exited && listed.exitCode == 0) << listed.errors;
  std::istringstream lines(listed.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::string name = FromCLiteral(line);
    if (name.size() > 1 && name.back() == '/') name.pop_back();
    members.insert(name);
  }
#endif
  return members;
}

// A file of `megabytes` of noise, which no compressor makes smaller.
inline void WriteNoise(const fs::path& path, int megabytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  std::mt19937_64 noise(7);
  std::vector<std::uint64_t> block(1 << 17);
  for (int i = 0; i < megabytes * 8; ++i) {
    for (std::uint64_t& word : block) word = noise();
    file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
  }
}

}  // namespace quillbox::archive_test
