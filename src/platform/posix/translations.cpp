// The user's language on POSIX: the C library's gettext over the catalogs
// compiled from po/, found beside the program (a portable copy or the build
// folder: <program folder>/locale), where it is installed
// (<program folder>/../share/locale) or at the install prefix given by the
// build.
#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system.h"
#include "text/paths.h"

#ifndef QUILLBOX_LOCALE_DIR
#define QUILLBOX_LOCALE_DIR "/usr/share/locale"
#endif

namespace quillbox::sys {
namespace {

constexpr char kDomain[] = "quillbox";

struct LanguageState {
  bool bound = false;
  // LANGUAGE as the program was started with it, put back when an override
  // is taken away again.
  bool hadLanguage = false;
  std::string startLanguage;
};

LanguageState& State() {
  static LanguageState state;
  return state;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string CatalogFolder() {
  const std::string program = Utf8FromText(FolderOfPath(ProgramFileName(), SystemPathRules()));
  if (!program.empty()) {
    for (const char* below : {"locale", "../share/locale", "../locale"}) {
      const std::string folder = program + below;
      if (IsFolder(folder)) return folder;
    }
  }
  return QUILLBOX_LOCALE_DIR;
}

void BindCatalogs() {
  LanguageState& state = State();
  if (state.bound) return;
  state.bound = true;
  std::setlocale(LC_ALL, "");
  if (const char* language = std::getenv("LANGUAGE")) {
    state.hadLanguage = true;
    state.startLanguage = language;
  }
  bindtextdomain(kDomain, CatalogFolder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
}

bool IsPlainCLocale(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

void UseLanguage(const Text& language) {
  BindCatalogs();
  LanguageState& state = State();
  if (!language.empty()) {
    setenv("LANGUAGE", Utf8FromText(language).c_str(), 1);
    // The C library reads LANGUAGE only outside the plain C locale.
    if (IsPlainCLocale(std::setlocale(LC_MESSAGES, nullptr))) std::setlocale(LC_MESSAGES, "C.UTF-8");
  } else if (state.hadLanguage) {
    setenv("LANGUAGE", state.startLanguage.c_str(), 1);
  } else {
    unsetenv("LANGUAGE");
  }
  // Tells the C library that the choice may have changed.
  textdomain(textdomain(nullptr));
}

Text CurrentLanguage() {
  BindCatalogs();
  // The header entry of the catalog in use names its language.
  const char* header = dgettext(kDomain, "");
  if (header == nullptr || *header == '\0') return Text();
  const char* line = std::strstr(header, "Language: ");
  if (line == nullptr) return Text();
  line += std::strlen("Language: ");
  const char* end = line;
  while (*end != '\0' && *end != '\n' && *end != ' ') ++end;
  return TextFromUtf8(std::string_view(line, static_cast<std::size_t>(end - line)));
}

Text LookUpTranslation(const char* context, const char* english, const char* englishPlural, std::int64_t count) {
  BindCatalogs();
  if (context != nullptr) {
    std::string key = context;
    key.push_back('\004');
    key += english;
    const char* found = dgettext(kDomain, key.c_str());
    return TextFromUtf8(std::strcmp(found, key.c_str()) == 0 ? english : found);
  }
  if (englishPlural != nullptr) {
    const unsigned long n = count < 0 ? static_cast<unsigned long>(-count) : static_cast<unsigned long>(count);
    return TextFromUtf8(dngettext(kDomain, english, englishPlural, n));
  }
  return TextFromUtf8(dgettext(kDomain, english));
}

}  // namespace quillbox::sys
