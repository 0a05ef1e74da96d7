// The single instance on Windows: a mutex per session and private folder,
// and the hand-over of a later start's paths to the running window in a
// WM_COPYDATA message, whose result is the window's answer.
#include "platform/win32/wide.h"

#include "platform/hand_over.h"
#include "platform/system.h"
#include "platform/win32/main_window_class.h"
#include "platform/win32/system/common.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillbox::sys {
namespace {

// The lock's name: one per user session ("Local\\") and per private folder,
// the same folder the POSIX lock lives in. Object names cannot hold a
// backslash, so the folder enters it as a hash.
std::wstring InstanceLockName(const Text& folder) { return win32::ObjectNameFor(L"Local\\Quillbox.Instance.", folder); }

std::vector<std::wstring>& HeldLocks() {
  static std::vector<std::wstring> held;
  return held;
}

// Marks the message as ours; any other program's copy-data is not answered.
constexpr ULONG_PTR kHandOverTag = 0x51424F56;
constexpr LRESULT kTakenAnswer = 1;
constexpr LRESULT kBusyAnswer = 2;
constexpr LRESULT kRefusedAnswer = 3;
// A window that has not answered by then is asked again later.
constexpr UINT kAnswerMilliseconds = 10000;

struct Taker {
  HandOverTaker take = nullptr;
  void* context = nullptr;
};

Taker& TheTaker() {
  static Taker taker;
  return taker;
}

// Each path followed by a NUL, which no path holds.
std::u16string EncodeRequest(const std::vector<Text>& paths) {
  std::u16string request;
  for (const Text& path : paths) {
    request += path;
    request += u'\0';
  }
  return request;
}

std::vector<Text> DecodeRequest(const char16_t* units, std::size_t count) {
  std::vector<Text> paths;
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (units[i] != u'\0') continue;
    paths.emplace_back(units + start, i - start);
    start = i + 1;
  }
  return paths;
}

}  // namespace

bool AcquireInstanceLock() {
  const std::wstring name = InstanceLockName(PrivateFolder());
  for (const std::wstring& held : HeldLocks()) {
    if (held == name) return true;
  }
  // The handle stays open until the process ends, which releases the lock;
  // the programs this one starts do not inherit it.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return true;  // no lock to be had: the start still runs
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return false;
  }
  HeldLocks().push_back(name);
  return true;
}

HandOverResult HandOverToRunningWindow(const std::vector<Text>& paths) {
  std::u16string request = EncodeRequest(paths);
  if (request.size() * sizeof(char16_t) > kMostHandOverBytes) return HandOverResult::kRefused;
  COPYDATASTRUCT data = {};
  data.dwData = kHandOverTag;
  data.cbData = static_cast<DWORD>(request.size() * sizeof(char16_t));
  data.lpData = request.empty() ? nullptr : request.data();
  // Every window of the program's class in this session is asked in turn.
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, win32::kMainWindowClass, nullptr)) != nullptr) {
    // The window may come to the front: this start is the one the user made.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                             SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerMilliseconds, &answer);
    if (sent == 0) continue;
    if (static_cast<LRESULT>(answer) == kTakenAnswer) return HandOverResult::kTaken;
    if (static_cast<LRESULT>(answer) == kRefusedAnswer) return HandOverResult::kRefused;
  }
  return HandOverResult::kBusy;
}

void AcceptHandOvers(HandOverTaker take, void* context) { TheTaker() = {take, context}; }

void StopHandOvers() { AcceptHandOvers(nullptr, nullptr); }

bool AnswerHandOver(const std::vector<Text>& paths) {
  const Taker& taker = TheTaker();
  return taker.take != nullptr && taker.take(taker.context, paths);
}

// The messages come to the window itself: nothing to watch besides.
std::intptr_t HandOverWaitable() { return -1; }
void ServeHandOvers() {}

std::intptr_t AnswerHandOverMessage(const void* copyData) {
  const auto* data = static_cast<const COPYDATASTRUCT*>(copyData);
  if (data == nullptr || data->dwData != kHandOverTag || data->cbData % sizeof(char16_t) != 0) return 0;
  if (data->cbData > kMostHandOverBytes) return kRefusedAnswer;
  const std::vector<Text> paths =
      DecodeRequest(static_cast<const char16_t*>(data->lpData), data->cbData / sizeof(char16_t));
  return AnswerHandOver(paths) ? kTakenAnswer : kBusyAnswer;
}

}  // namespace quillbox::sys
