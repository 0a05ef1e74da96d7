// Paths in the tests as each system spells them: the folder separator, the
// ending of a program's file name, and std::filesystem paths from and to
// UTF-8 (on Windows a narrow path would be read in the ANSI code page).
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "text/text.h"

namespace quillbox::testing {

// kDefaultTemplate: the packer's default argument template, as the settings
// panel shows it; POSIX names may hold wildcard characters.
#ifdef _WIN32
inline const std::string kSeparator = "\\";
inline const std::string kProgramSuffix = ".exe";
inline const Text kDefaultTemplate = u"a \"%zipfile%\" @%temp%\\PackList.txt";
#else
inline const std::string kSeparator = "/";
inline const std::string kProgramSuffix;
inline const Text kDefaultTemplate = u"a -spd \"%zipfile%\" @%temp%/PackList.txt";
#endif

inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
#ifdef _WIN32
  return std::filesystem::path(TextFromUtf8(utf8));
#else
  return std::filesystem::path(utf8);
#endif
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return Utf8FromText(path.u16string());
#else
  return path.string();
#endif
}

// The same with "/" between folders on every system.
inline std::string GenericUtf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return Utf8FromText(path.generic_u16string());
#else
  return path.generic_string();
#endif
}

// A path for std::filesystem from a UTF-8 path; on Windows a long one takes
// the "\\?\" form, without which the system refuses paths beyond 260
// characters.
inline std::filesystem::path FileSystemPath(const std::string& utf8) {
#ifdef _WIN32
  Text text = TextFromUtf8(utf8);
  if (text.size() >= 240 && text[1] == u':') {
    std::replace(text.begin(), text.end(), u'/', u'\\');
    text = u"\\\\?\\" + text;
  }
  return std::filesystem::path(text);
#else
  return std::filesystem::path(utf8);
#endif
}

// A path a test names either way: as UTF-8 text (the long form on Windows
// where needed) or as a std::filesystem path.
class FilePath {
 public:
  FilePath(const std::string& utf8) : path_(FileSystemPath(utf8)) {}
  FilePath(const char* utf8) : path_(FileSystemPath(utf8)) {}
  FilePath(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quillbox::testing
