// The process environment, with Windows' rules: names match without regard to
// case, and %NAME% references expand in place. "temp" is the private per-user
// folder, so that the packing list never lands in a folder others can reach.
#include <cstdlib>
#include <string>

#include "platform/posix/common.h"
#include "platform/system.h"
#include "text/command_line.h"

extern char** environ;

namespace quillbox::sys {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The value of the variable named `name` without regard to case; an exact
// match wins over one that differs only in case.
bool FindVariable(std::string_view name, std::string& value) {
  if (name.empty() || name.find('=') != std::string_view::npos) return false;
  if (const char* exact = std::getenv(std::string(name).c_str())) {
    value = exact;
    return true;
  }
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view line(*entry);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (SameNameIgnoringCase(line.substr(0, equals), name)) {
      value = std::string(line.substr(equals + 1));
      return true;
    }
  }
  return false;
}

bool ReferenceValue(std::string_view name, std::string& value) {
  if (SameNameIgnoringCase(name, "temp")) {
    std::string folder = Utf8FromText(PrivateFolder());
    if (folder.empty()) return false;
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    value = folder;
    return true;
  }
  return FindVariable(name, value);
}

}  // namespace

Text GetEnvironment(const Text& name) {
  std::string value;
  return FindVariable(Utf8FromText(name), value) ? TextFromUtf8(value) : Text();
}

bool SetEnvironment(const Text& name, const Text& value) {
  const std::string key = Utf8FromText(name);
  if (key.empty() || key.find('=') != std::string::npos) return false;
  return setenv(key.c_str(), Utf8FromText(value).c_str(), 1) == 0;
}

Text ExpandEnvironment(const Text& text) { return ExpandReferences(text, posix::EnvironmentReference); }

bool posix::EnvironmentReference(TextView name, Text& value) {
  std::string found;
  if (!ReferenceValue(Utf8FromText(name), found)) return false;
  value = TextFromUtf8(found);
  return true;
}

}  // namespace quillbox::sys
