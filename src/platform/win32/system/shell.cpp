// Shell actions on Windows: the desktop folder and an Explorer window.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

#include "platform/system.h"
#include "platform/win32/apartment.h"
#include "platform/win32/handles.h"
#include "platform/win32/system/common.h"
#include "platform/win32/wide_text.h"

namespace quillbox::sys {
namespace {

using win32::EndsWithSeparator;
using win32::TextFromWide;
using win32::WideFromText;

// The known folder "Profile" ({5E6C858F-0E22-4760-9AFE-EA3317B67173}), so that
// the system services need no GUID library.
constexpr GUID kProfileFolder = {0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};

}  // namespace

Text DefaultPlaceFolder() {
  PWSTR profile = nullptr;
  const HRESULT found = SHGetKnownFolderPath(kProfileFolder, 0, nullptr, &profile);
  const win32::CoTaskMemory<wchar_t> owned(profile);  // freed even when the call failed
  Text folder;
  if (SUCCEEDED(found) && owned) folder = TextFromWide(owned.get(), std::wcslen(owned.get()));
  // Without a profile the bare name is taken against the current directory.
  if (folder.empty()) return u"Desktop\\";
  if (!EndsWithSeparator(folder)) folder += u'\\';
  return folder + u"Desktop\\";
}

// Explorer with the file as its one argument opens the file's folder with it.
StartOutcome ShowInFileManager(const Text& path) {
  RunRequest request;
  request.program = u"Explorer.exe";
  request.arguments = {path};
  return RunProgram(request).start;
}

void ExploreFolder(const Text& folder) {
  const std::wstring wide = WideFromText(folder);
  // An Explorer window that does not open is not reported.
  win32::EnterComApartment();
  ShellExecuteW(nullptr, L"explore", wide.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace quillbox::sys
