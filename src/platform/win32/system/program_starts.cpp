// Starting programs: one command line for CreateProcessW, and the shell's
// default action for a file that is no program.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/captured_run.h"
#include "platform/system.h"
#include "platform/win32/apartment.h"
#include "platform/win32/system/common.h"
#include "platform/win32/system/registry.h"
#include "platform/win32/system/watched_programs.h"
#include "platform/win32/wide_text.h"
#include "text/command_line.h"
#include "text/file_names.h"
#include "text/translation.h"

namespace quillbox::sys {
namespace {

using win32::TextFromWide;
using win32::WideFromText;

// One argument in double quotes, read back whole by a program's start-up code:
// backslashes before a quote are doubled, a quote is escaped.
Text QuotedArgument(const Text& argument) {
  Text quoted = u"\"";
  std::size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'"') quoted.append(backslashes + 1, u'\\');
    backslashes = c == u'\\' ? backslashes + 1 : 0;
    quoted += c;
  }
  quoted.append(backslashes, u'\\');
  return quoted + u"\"";
}

// The parameter text with its %NAME% references expanded: the run's own
// variables first, then the environment.
Text ExpandedParameters(const RunRequest& request) {
  return ExpandReferences(request.parameters, [&request](TextView name, Text& value) {
    if (RequestVariable(request, name, value)) return true;
    const std::wstring wide = WideFromText(Text(name));
    const DWORD needed = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (needed == 0) return false;
    std::wstring found(needed, L'\0');
    const DWORD copied = GetEnvironmentVariableW(wide.c_str(), found.data(), needed);
    if (copied >= needed) return false;
    value = TextFromWide(found.data(), copied);
    return true;
  });
}

// The parameter text after the program: the leading arguments, the given
// text, then each extra argument.
Text ParameterText(const RunRequest& request) {
  Text text;
  auto add = [&text](const Text& part) {
    if (part.empty()) return;
    if (!text.empty()) text += u" ";
    text += part;
  };
  for (const Text& argument : request.leadingArguments) add(QuotedArgument(argument));
  add(request.expandEnvironment ? ExpandedParameters(request) : request.parameters);
  for (const Text& argument : request.arguments) add(QuotedArgument(argument));
  return text;
}

Text CommandLine(const RunRequest& request, const Text& parameters) {
  Text line = request.program;
  if (line.empty() || line.front() != u'"') line = u"\"" + line + u"\"";
  if (!parameters.empty()) line += u" " + parameters;
  return line;
}

// A shown program nobody waits for: the viewer.
bool StartProcess(const RunRequest& request, const Text& parameters, RunResult& result) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!win32::StartChild(WideFromText(CommandLine(request, parameters)), WideFromText(request.workingFolder),
                         request.variables, 0, false, startup, process)) {
    return false;
  }
  result.start = StartOutcome::kStarted;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// The shell's default action for a document, such as an archive.
RunResult OpenWithShell(const RunRequest& request, const Text& parameters) {
  RunResult result;
  const std::wstring file = WideFromText(request.program);
  const std::wstring wideParameters = WideFromText(parameters);
  Text folder = request.workingFolder.empty() ? FolderPart(request.program) : request.workingFolder;
  const std::wstring wideFolder = WideFromText(folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = file.c_str();
  info.lpParameters = wideParameters.empty() ? nullptr : wideParameters.c_str();
  info.lpDirectory = wideFolder.empty() ? nullptr : wideFolder.c_str();
  info.nShow = SW_SHOWNORMAL;
  win32::EnterComApartment();
  if (!ShellExecuteExW(&info)) {
    result.start = win32::StartOutcomeOfShellError(GetLastError());
    return result;
  }
  result.start = StartOutcome::kStarted;
  if (info.hProcess != nullptr) CloseHandle(info.hProcess);
  return result;
}

}  // namespace

RunResult RunProgram(const RunRequest& request) {
  RunResult result;
  if (request.program.empty()) return result;
  const Text parameters = ParameterText(request);
  if (StartProcess(request, parameters, result)) return result;
  return OpenWithShell(request, parameters);
}

ProcessId StartWatchedProgram(const RunRequest& request) {
  if (request.program.empty() || request.document) return 0;
  const std::wstring commandLine = WideFromText(CommandLine(request, ParameterText(request)));
  if (request.secretInput.empty())
    return win32::SpawnWatched(commandLine, WideFromText(request.workingFolder), request.variables);
  // The secret in UTF-8, which the program is told to read (7-Zip: -sccUTF-8).
  std::string bytes = Utf8FromText(request.secretInput);
  HANDLE read = nullptr, write = nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Room for all of it, so that it is written whole before the start and
  // the program finds it waiting, then the input's end.
  if (!CreatePipe(&read, &write, &inherit, static_cast<DWORD>(bytes.size() + 4096))) {
    WipeBytes(bytes);
    return 0;
  }
  // Only the reading end goes to the program: with the writing end it would never see the end.
  SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
  DWORD wrote = 0;
  const bool written =
      WriteFile(write, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) && wrote == bytes.size();
  WipeBytes(bytes);
  CloseHandle(write);
  const ProcessId process =
      written ? win32::SpawnWatched(commandLine, WideFromText(request.workingFolder), request.variables, read, nullptr)
              : 0;
  CloseHandle(read);
  return process;
}

bool StartWatchedPipeline(const RunRequest& first, const RunRequest& second, ProcessId& firstId, ProcessId& secondId) {
  firstId = 0;
  secondId = 0;
  if (first.program.empty() || first.document || second.program.empty() || second.document) return false;
  HANDLE read = nullptr, write = nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  // Each end is inherited by its own side only: a copy of the writing end in
  // the reader would keep it from ever seeing the end. The reading side
  // starts first, so that the writer never writes into a pipe nobody reads.
  SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
  secondId = win32::SpawnWatched(WideFromText(CommandLine(second, ParameterText(second))),
                                 WideFromText(second.workingFolder), second.variables, read, nullptr);
  if (secondId != 0) {
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(write, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    firstId = win32::SpawnWatched(WideFromText(CommandLine(first, ParameterText(first))),
                                  WideFromText(first.workingFolder), first.variables, nullptr, write);
  }
  CloseHandle(read);
  CloseHandle(write);
  if (firstId == 0 && secondId != 0) {
    ReleaseProcess(secondId);
    secondId = 0;
  }
  return firstId != 0;
}

namespace {
// CreateProcessW takes at most this many UTF-16 units, the terminator included.
constexpr std::size_t kLongestCommandLine = 32767;
}  // namespace

// A blank, two quotes, and every unit escaped at worst.
std::size_t ArgumentSize(const Text& argument) { return 2 * argument.size() + 3; }

ArgumentRoom RoomForMoreArguments(const RunRequest& request) {
  const std::size_t used = CommandLine(request, ParameterText(request)).size() + 1;
  ArgumentRoom room;
  room.total = kLongestCommandLine > used ? kLongestCommandLine - used : 0;
  room.each = room.total;
  return room;
}

namespace {

Text SevenZipIn(Text folder) {
  if (folder.back() != u'\\') folder += u'\\';
  return folder + u"7z.exe";
}

// 7-Zip's installer records its folder under HKCU for the user who ran it, and
// under HKLM for everyone when an administrator ran it: there as Path (and
// Path64 or Path32, after its own bitness), in the registry view of its bitness.
Text RegisteredSevenZipFolder() {
  const Text own = win32::ReadRegistryString(HKEY_CURRENT_USER, u"Software\\7-ZIP", u"path");
  if (!own.empty()) return own;
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    for (const char16_t* value : {u"Path", u"Path64", u"Path32"}) {
      const Text everyones = win32::ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\7-Zip", value, view);
      if (!everyones.empty()) return everyones;
    }
  }
  return Text();
}

}  // namespace

Text PackerInstallAdvice() { return Tr("Install 7-Zip from www.7-zip.org (the 64-bit Windows x64 download)."); }

Text InstalledPackerPath() {
  const Text registered = RegisteredSevenZipFolder();
  if (!registered.empty()) return SevenZipIn(registered);
  // Unregistered (a copied or a damaged installation): where 7-Zip's
  // installers put it, the 64-bit Program Files folder first.
  for (const char16_t* variable : {u"ProgramW6432", u"ProgramFiles", u"ProgramFiles(x86)"}) {
    const Text programFiles = GetEnvironment(variable);
    if (programFiles.empty()) continue;
    const Text candidate = SevenZipIn(programFiles + u"\\7-Zip");
    if (FileSize(candidate) > 0) return candidate;
  }
  return Text();
}

}  // namespace quillbox::sys

namespace quillbox::win32 {

sys::StartOutcome StartOutcomeOfShellError(unsigned long error) {
  return error == ERROR_CANCELLED ? sys::StartOutcome::kCancelled : sys::StartOutcome::kFailed;
}

}  // namespace quillbox::win32
