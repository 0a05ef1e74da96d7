// Paths handed over between starts on Windows: a later start sends them to
// the running window of its session in a WM_COPYDATA message and gets the
// window's answer back as the message's result.
#include "platform/win32/toolkit/state.h"

#include <string>

namespace quillbox::toolkit {
namespace win32 {
namespace {

// Marks the message as ours; any other program's copy-data is not answered.
constexpr ULONG_PTR kHandOverTag = 0x51424F56;
constexpr LRESULT kTakenAnswer = 1;
constexpr LRESULT kBusyAnswer = 2;
// A window that has not answered by then is asked again later.
constexpr UINT kAnswerMilliseconds = 10000;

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

LRESULT TakeHandOver(const COPYDATASTRUCT* data) {
  ToolkitState& state = State();
  if (data == nullptr || data->dwData != kHandOverTag || data->cbData % sizeof(char16_t) != 0) return 0;
  if (state.handOverTaker == nullptr) return kBusyAnswer;
  const std::vector<Text> paths =
      DecodeRequest(static_cast<const char16_t*>(data->lpData), data->cbData / sizeof(char16_t));
  return state.handOverTaker(state.handOverContext, paths) ? kTakenAnswer : kBusyAnswer;
}

}  // namespace win32

Text DisplayName() { return Text(); }

HandOverResult HandOverToRunningWindow(const std::vector<Text>& paths) {
  std::u16string request = win32::EncodeRequest(paths);
  COPYDATASTRUCT data = {};
  data.dwData = win32::kHandOverTag;
  data.cbData = static_cast<DWORD>(request.size() * sizeof(char16_t));
  data.lpData = request.empty() ? nullptr : request.data();
  // Every window of the program's class in this session is asked in turn.
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, win32::MainWindowClassName(), nullptr)) != nullptr) {
    // The window may come to the front: this start is the one the user made.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                             SMTO_ABORTIFHUNG | SMTO_BLOCK, win32::kAnswerMilliseconds, &answer);
    if (sent != 0 && static_cast<LRESULT>(answer) == win32::kTakenAnswer) return HandOverResult::kTaken;
  }
  return HandOverResult::kBusy;
}

void AcceptHandOvers(HandOverTaker take, void* context) {
  win32::State().handOverTaker = take;
  win32::State().handOverContext = context;
}

void RaiseMainWindow() {
  const HWND window = win32::State().window;
  if (window == nullptr) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

}  // namespace quillbox::toolkit
