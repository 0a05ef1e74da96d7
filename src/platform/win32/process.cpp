// The process on Windows: its file, folders, the single-instance lock.
#include "platform/win32/wide.h"

#include "platform/system.h"

namespace quillbox::sys {

using win32::FromWide;
using win32::GrowingText;
using win32::Wide;

char16_t PathSeparator() { return u'\\'; }

Text ProgramFileName() {
  // GetModuleFileNameW cuts the name to the buffer and returns its size when
  // it did not fit, so the buffer grows until the length comes back smaller.
  return GrowingText([](wchar_t* buffer, DWORD capacity) { return GetModuleFileNameW(nullptr, buffer, capacity); });
}

Text CurrentDirectory() {
  // With a buffer too small the result is the size needed, terminator included.
  return GrowingText([](wchar_t* buffer, DWORD capacity) { return GetCurrentDirectoryW(capacity, buffer); });
}

bool SetCurrentDirectory(const Text& folder) { return !folder.empty() && SetCurrentDirectoryW(Wide(folder)) != 0; }

Text SettingsPathFor(const Text& programFolder) { return programFolder + u"Quillbox.ini"; }

Text PrivateFolder() {
  return GrowingText([](wchar_t* buffer, DWORD capacity) { return GetTempPathW(capacity, buffer); });
}

bool AcquireInstanceLock() {
  // "Local\" keeps the name inside this user's session; the handle stays open
  // until the process ends, which releases it.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Local\\Quillbox.SingleInstance");
  if (mutex == nullptr) return true;  // no lock to be had: behave as the only start
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return false;
  }
  return true;
}

void Pause(int milliseconds) { Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0); }

}  // namespace quillbox::sys
