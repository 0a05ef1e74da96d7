// A stand-in for the programs Quillbox starts (the packer, a viewer), built
// for both systems so that the tests start the same kind of program on each.
// A test copies it under the name it needs and writes beside the copy a file
// of the same name plus ".do", one order a line, carried out in file order:
//   record <file>  the arguments after the program's own path, their count
//                  first and then one a line, in UTF-8; the record appears
//                  whole (written beside, then renamed)
//   out <text>     a line on the standard output
//   err <text>     a line on the error output
//   exit <n>       end with this code (the default is 0)
//   die            end abnormally: killed by a signal on POSIX, ended with a
//                  failure status on Windows
//   progress <n> <item>  7-Zip's progress line for n percent on that item,
//                  taken back by backspaces as 7-Zip does on a pipe
//   sleep <ms>     pause
//   hang           pause for ever
//   ignore-term    ignore the polite request to end (SIGTERM; nothing on Windows)
//   child <file>   start a copy of itself that hangs, ignoring SIGTERM, and
//                  writes its process id to <file>
//   archive <n>    write n bytes to the file the variable zipfile names, as a
//                  packer writing a new archive; when that file exists, to the
//                  file beside it with ".tmp" added, as a packer updating one
//   bulk <n>       a line of n letters x on the error output
// Without a ".do" file the stand-in ends at once with 0.
#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

#ifdef _WIN32
std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring Wide(const std::string& utf8) {
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::FILE* Open(const std::string& path, bool write) { return _wfopen(Wide(path).c_str(), write ? L"wb" : L"rb"); }
bool Rename(const std::string& from, const std::string& to) {
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string OwnPath() {
  std::wstring buffer(260, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string();
    if (length < buffer.size()) return Utf8(buffer.data(), static_cast<int>(length));
    buffer.resize(buffer.size() * 2);
  }
}

// Read from the command line as the program's start-up code reads it.
std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i)
    arguments.push_back(Utf8(wide[i], static_cast<int>(std::wcslen(wide[i]))));
  LocalFree(wide);
  return arguments;
}

[[noreturn]] void Die() {
  // The status of a program that crashed.
  TerminateProcess(GetCurrentProcess(), 0xC0000005u);
  std::abort();
}

void Pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
void IgnoreTerm() {}
unsigned long OwnId() { return GetCurrentProcessId(); }

bool StartHangingCopy(const std::string& idFile) {
  std::wstring line = L"\"" + Wide(OwnPath()) + L"\" --hang \"" + Wide(idFile) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
#else
std::FILE* Open(const std::string& path, bool write) { return std::fopen(path.c_str(), write ? "wb" : "rb"); }
bool Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::string OwnPath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < buffer.size()) return buffer.substr(0, static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

[[noreturn]] void Die() {
  kill(getpid(), SIGKILL);
  std::abort();
}

void Pause(int milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }
void IgnoreTerm() { signal(SIGTERM, SIG_IGN); }
unsigned long OwnId() { return static_cast<unsigned long>(getpid()); }

bool StartHangingCopy(const std::string& idFile) {
  const std::string self = OwnPath();
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--hang"), const_cast<char*>(idFile.c_str()),
                  nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) == 0;
}
#endif

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  std::FILE* file = Open(path, false);
  if (file == nullptr) return bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

bool Record(const std::string& path, const std::vector<std::string>& arguments) {
  const std::string part = path + ".part";
  std::FILE* file = Open(part, true);
  if (file == nullptr) return false;
  std::string bytes = std::to_string(arguments.size()) + "\n";
  for (const std::string& argument : arguments) bytes += argument + "\n";
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written && Rename(part, path);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = Open(path, true);
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool Exists(const std::string& path) {
  std::FILE* file = Open(path, false);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

[[noreturn]] void Hang() {
  for (;;) Pause(1000);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = Arguments(argc, argv);
  if (arguments.size() == 2 && arguments[0] == "--hang") {
    IgnoreTerm();
    // Written beside and renamed, so that a test seeing the file also sees the whole id.
    const std::string part = arguments[1] + ".part";
    if (WriteFile(part, std::to_string(OwnId()))) Rename(part, arguments[1]);
    Hang();
  }
  const std::string orders = ReadAll(OwnPath() + ".do");
  int code = 0;
  std::size_t start = 0;
  while (start < orders.size()) {
    std::size_t end = orders.find('\n', start);
    if (end == std::string::npos) end = orders.size();
    std::string line = orders.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t space = line.find(' ');
    const std::string order = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (order == "record") {
      if (!Record(value, arguments)) return 125;
    } else if (order == "out" || order == "err") {
      std::FILE* stream = order == "out" ? stdout : stderr;
      std::fputs((value + "\n").c_str(), stream);
      std::fflush(stream);
    } else if (order == "exit") {
      code = std::atoi(value.c_str());
    } else if (order == "die") {
      Die();
    } else if (order == "progress") {
      const std::string shown = " " + value.substr(0, value.find(' ')) + "% 1 + " + value.substr(value.find(' ') + 1);
      std::fputs((shown + std::string(shown.size(), '\b')).c_str(), stdout);
      std::fflush(stdout);
    } else if (order == "sleep") {
      Pause(std::atoi(value.c_str()));
    } else if (order == "hang") {
      Hang();
    } else if (order == "ignore-term") {
      IgnoreTerm();
    } else if (order == "child") {
      if (!StartHangingCopy(value)) return 124;
    } else if (order == "archive") {
      const std::string archive = Variable("zipfile");
      if (!WriteFile(Exists(archive) ? archive + ".tmp" : archive,
                     std::string(std::strtoul(value.c_str(), nullptr, 10), 'P'))) {
        return 123;
      }
    } else if (order == "bulk") {
      std::fputs((std::string(std::strtoul(value.c_str(), nullptr, 10), 'x') + "\n").c_str(), stderr);
      std::fflush(stderr);
    } else if (!order.empty()) {
      std::fprintf(stderr, "stand-in: unknown order %s\n", order.c_str());
      return 126;
    }
  }
  return code;
}
