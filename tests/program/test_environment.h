// What every program test changes around itself: environment variables and
// a scratch folder of its own.
#pragma once

#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "text/text.h"

namespace quillbox::testing {

#ifdef _WIN32
inline std::wstring WideVariableText(const std::string& utf8) {
  const Text text = TextFromUtf8(utf8);
  return std::wstring(text.begin(), text.end());
}
#endif

// The value of one environment variable of the process, in UTF-8; nothing when unset.
inline std::optional<std::string> VariableValue(const std::string& name) {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(WideVariableText(name).c_str());
  if (value == nullptr) return std::nullopt;
  const std::wstring wide(value);
  return Utf8FromText(Text(wide.begin(), wide.end()));
#else
  const char* value = std::getenv(name.c_str());
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
#endif
}

// Sets or (with no value) removes one environment variable of the process;
// the value is UTF-8.
inline void SetVariable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // The C runtime's copy and the process environment both change, in UTF-16
  // so that no value passes through the ANSI code page; an empty value removes it.
  _wputenv_s(WideVariableText(name).c_str(), value ? WideVariableText(*value).c_str() : L"");
#else
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

// A new, empty folder below the system's temporary folder ($TMPDIR on POSIX,
// %TEMP% on Windows); empty when none can be made.
inline std::filesystem::path MakeScratchRoot(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) return fs::path();
#ifdef _WIN32
  static unsigned counter = 0;
  for (;;) {
    const fs::path folder = base / (prefix + std::to_string(_getpid()) + "-" + std::to_string(counter++));
    if (fs::create_directory(folder, error)) return folder;
    if (error) return fs::path();
  }
#else
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  return mkdtemp(pattern.data()) == nullptr ? fs::path() : fs::path(pattern);
#endif
}

// Sets environment variables for one test and puts the old values back after it.
class EnvironmentGuard {
 public:
  EnvironmentGuard() = default;
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (saved_.find(name) == saved_.end()) saved_[name] = VariableValue(name);
    SetVariable(name, value);
  }
  // Puts the old values back now.
  void Restore() {
    for (const auto& [name, value] : saved_) SetVariable(name, value);
    saved_.clear();
  }
  ~EnvironmentGuard() { Restore(); }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace quillbox::testing
