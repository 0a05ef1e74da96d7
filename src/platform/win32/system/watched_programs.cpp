// Watched programs on Windows. Anonymous pipes cannot be waited on, so one
// reader thread per pipe collects the output and signals an event; the
// process handle itself tells of the end. A job object holds the process and
// everything it starts.
#include "platform/win32/system/watched_programs.h"

#include "platform/captured_run.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace quillbox::sys {
namespace {

void CloseIfOpen(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

struct Child {
  HANDLE process = nullptr;
  HANDLE job = nullptr;   // null when the system gave none; the process alone is stopped then
  HANDLE news = nullptr;  // auto-reset: set whenever a reader took output
  std::mutex lock;        // guards the two texts between the readers and the caller
  std::string output;
  std::string errors;
  std::thread readers[2];
  bool ended = false;
  RunResult result;

  ~Child() {
    for (std::thread& reader : readers) {
      if (reader.joinable()) reader.join();
    }
    CloseIfOpen(process);
    CloseIfOpen(job);
    CloseIfOpen(news);
  }
};

std::map<ProcessId, std::unique_ptr<Child>>& Children() {
  static std::map<ProcessId, std::unique_ptr<Child>> children;
  return children;
}

Child* Find(ProcessId process) {
  auto it = Children().find(process);
  return it == Children().end() ? nullptr : it->second.get();
}

void Read(HANDLE pipe, Child* child, std::string Child::*sink) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    {
      std::lock_guard<std::mutex> guard(child->lock);
      AppendCapped(child->*sink, std::string_view(buffer, got));
    }
    SetEvent(child->news);
  }
  CloseHandle(pipe);
  SetEvent(child->news);
}

// Only the child's ends of the pipes are inherited.
bool MakePipe(HANDLE& read, HANDLE& write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  return SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0) != FALSE;
}

HANDLE MakeJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  // Should this program end first, the packer ends with it.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

void Terminate(Child& child) {
  if (child.job == nullptr || !TerminateJobObject(child.job, 1)) TerminateProcess(child.process, 1);
}

void CollectEnd(Child& child) {
  // Whatever the process left behind goes too, so that the pipes close.
  Terminate(child);
  for (std::thread& reader : child.readers) {
    if (reader.joinable()) reader.join();
  }
  DWORD code = 0;
  if (GetExitCodeProcess(child.process, &code)) {
    child.result.exited = true;
    child.result.exitCode = static_cast<int>(code);
  }
  child.result.start = StartOutcome::kStarted;
  child.ended = true;
}

}  // namespace

}  // namespace quillbox::sys

namespace quillbox::win32 {

using sys::Child;
using sys::CloseIfOpen;
using sys::MakeJob;
using sys::MakePipe;
using sys::ProcessId;

namespace {

// The program's environment with `variables` over it, as CreateProcessW takes
// an environment block; empty without variables (the child inherits ours).
std::wstring EnvironmentBlock(const std::vector<sys::TemplateVariable>& variables) {
  std::wstring block;
  if (variables.empty()) return block;
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* entry = own; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring line(entry);
    // Names match without regard to case; "=C:" and the like have an empty name.
    const std::size_t equals = line.find(L'=', 1);
    const Text name = TextFromWide(line.data(), equals == std::wstring::npos ? line.size() : equals);
    bool replaced = false;
    for (const sys::TemplateVariable& variable : variables)
      replaced = replaced || sys::SameLowerCase(variable.name, name);
    if (!replaced) block += line + L'\0';
  }
  if (own != nullptr) FreeEnvironmentStringsW(own);
  for (const sys::TemplateVariable& variable : variables) {
    block += WideFromText(variable.name) + L'=' + WideFromText(variable.value) + L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

bool StartChild(const std::wstring& commandLine, const std::wstring& folder,
                const std::vector<sys::TemplateVariable>& variables, DWORD flags, bool inheritHandles,
                STARTUPINFOW& startup, PROCESS_INFORMATION& started) {
  std::wstring line = commandLine;  // CreateProcessW may write into it
  std::wstring environment = EnvironmentBlock(variables);
  return CreateProcessW(nullptr, line.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE,
                        CREATE_UNICODE_ENVIRONMENT | flags, environment.empty() ? nullptr : environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started) != FALSE;
}

ProcessId SpawnWatched(const std::wstring& commandLine, const std::wstring& folder,
                       const std::vector<sys::TemplateVariable>& variables, void* givenInput, void* givenOutput) {
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr, input = nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (givenInput == nullptr) {
    input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  }
  auto closeAll = [&] {
    for (HANDLE* handle : {&outRead, &outWrite, &errRead, &errWrite, &input}) CloseIfOpen(*handle);
  };
  if (input == INVALID_HANDLE_VALUE || (givenOutput == nullptr && !MakePipe(outRead, outWrite)) ||
      !MakePipe(errRead, errWrite)) {
    closeAll();
    return 0;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = givenInput != nullptr ? static_cast<HANDLE>(givenInput) : input;
  startup.hStdOutput = givenOutput != nullptr ? static_cast<HANDLE>(givenOutput) : outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION started{};
  // Suspended until it is in its job, so that nothing it starts escapes.
  if (!StartChild(commandLine, folder, variables, CREATE_NO_WINDOW | CREATE_SUSPENDED, true, startup, started)) {
    closeAll();
    return 0;
  }
  auto child = std::make_unique<Child>();
  child->process = started.hProcess;
  child->job = MakeJob();
  if (child->job != nullptr && !AssignProcessToJobObject(child->job, started.hProcess)) CloseIfOpen(child->job);
  ResumeThread(started.hThread);
  CloseHandle(started.hThread);
  // The child now holds the writing ends; ours must go for the reads to end.
  CloseIfOpen(outWrite);
  CloseIfOpen(errWrite);
  CloseIfOpen(input);
  child->news = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // A standard output that goes elsewhere has nothing to read here.
  if (outRead != nullptr) child->readers[0] = std::thread(sys::Read, outRead, child.get(), &Child::output);
  child->readers[1] = std::thread(sys::Read, errRead, child.get(), &Child::errors);
  static ProcessId next = 0;
  const ProcessId id = ++next;
  sys::Children()[id] = std::move(child);
  return id;
}

}  // namespace quillbox::win32

namespace quillbox::sys {

ProcessNews TakeProcessNews(ProcessId process) {
  Child* child = Find(process);
  if (child == nullptr) return NewsOfUnknownProcess();
  ProcessNews news;
  if (!child->ended && WaitForSingleObject(child->process, 0) == WAIT_OBJECT_0) CollectEnd(*child);
  {
    std::lock_guard<std::mutex> guard(child->lock);
    news.output.swap(child->output);
    news.errors.swap(child->errors);
  }
  news.ended = child->ended;
  news.result = child->result;
  return news;
}

void WaitForProcessNews(ProcessId process, int milliseconds) {
  Child* child = Find(process);
  if (child == nullptr || child->ended) return;
  HANDLE handles[2] = {child->process, child->news};
  WaitForMultipleObjects(2, handles, FALSE, milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}

void StopProcess(ProcessId process) {
  Child* child = Find(process);
  if (child == nullptr || child->ended) return;
  // A hidden console program has no window to be asked to close: it is ended at once.
  Terminate(*child);
  WaitForSingleObject(child->process, 1000);
  CollectEnd(*child);
}

void ReleaseProcess(ProcessId process) {
  Child* child = Find(process);
  if (child == nullptr) return;
  if (!child->ended) StopProcess(process);
  Children().erase(process);
}

std::vector<std::intptr_t> ProcessWaitables(ProcessId process) {
  std::vector<std::intptr_t> waitables;
  const Child* child = Find(process);
  if (child == nullptr) return waitables;
  waitables.push_back(reinterpret_cast<std::intptr_t>(child->process));
  waitables.push_back(reinterpret_cast<std::intptr_t>(child->news));
  return waitables;
}

std::int64_t MonotonicMilliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

}  // namespace quillbox::sys
