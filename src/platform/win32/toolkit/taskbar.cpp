// The progress on the window's taskbar button, through the taskbar's
// ITaskbarList3: normal, paused, error, or moving without a measure. COM and
// the taskbar are asked for at the first progress, not at start-up.
#include "platform/win32/toolkit/state.h"

#include "platform/win32/apartment.h"

namespace quillbox::toolkit {

using win32::State;

namespace {

ITaskbarList3* Taskbar() {
  win32::ToolkitState& state = State();
  if (!state.taskbarTried) {
    state.taskbarTried = true;
    quillbox::win32::EnterComApartment();
    ITaskbarList3* taskbar = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                   reinterpret_cast<void**>(&taskbar))) &&
        taskbar != nullptr) {
      if (SUCCEEDED(taskbar->HrInit())) {
        state.taskbar = taskbar;
      } else {
        taskbar->Release();
      }
    }
  }
  return state.taskbar;
}

TBPFLAG FlagOf(TaskbarProgress progress) {
  switch (progress) {
    case TaskbarProgress::kNone: return TBPF_NOPROGRESS;
    case TaskbarProgress::kNormal: return TBPF_NORMAL;
    case TaskbarProgress::kPaused: return TBPF_PAUSED;
    case TaskbarProgress::kError: return TBPF_ERROR;
    case TaskbarProgress::kMoving: return TBPF_INDETERMINATE;
  }
  return TBPF_NOPROGRESS;
}

}  // namespace

void ShowTaskbarProgress(TaskbarProgress progress, int percent) {
  win32::ToolkitState& state = State();
  if (state.window == nullptr) return;
  if (progress == TaskbarProgress::kNone) percent = 0;
  if (progress == state.taskbarState && percent == state.taskbarPercent) return;
  state.taskbarState = progress;
  state.taskbarPercent = percent;
  ITaskbarList3* taskbar = Taskbar();
  if (taskbar == nullptr) {
    state.taskbarApplied = false;
    return;
  }
  HRESULT result = S_OK;
  // The value first: setting it puts a button without progress into the normal state.
  if (progress == TaskbarProgress::kNormal || progress == TaskbarProgress::kPaused ||
      progress == TaskbarProgress::kError) {
    result = taskbar->SetProgressValue(state.window, static_cast<ULONGLONG>(percent), 100);
  }
  if (SUCCEEDED(result)) result = taskbar->SetProgressState(state.window, FlagOf(progress));
  state.taskbarApplied = SUCCEEDED(result);
}

}  // namespace quillbox::toolkit
