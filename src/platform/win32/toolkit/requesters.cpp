// The open-file and folder requesters, the warning message and the beep.
#include "platform/win32/toolkit/state.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/win32/apartment.h"
#include "platform/win32/handles.h"
#include "platform/win32/system/common.h"

namespace quillbox::toolkit {

using quillbox::win32::IsSeparator;
using win32::State;
using win32::Wide;

namespace {

// The room GetOpenFileNameW gets for the chosen name: the longest path Windows knows.
constexpr std::size_t kLongestPath = 32768;

int CALLBACK StartInFolder(HWND requester, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data != 0) SendMessageW(requester, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

RequesterResult OpenFileRequester(const Text& title, const Text& startPath, const Text& filter) {
  std::size_t split = startPath.size();
  while (split > 0 && !IsSeparator(startPath[split - 1])) --split;
  const Text folder = startPath.substr(0, split);
  const Text offered = startPath.substr(split);

  Text filters = filter;
  for (char16_t& c : filters) {
    if (c == u'|') c = u'\0';
  }
  filters.push_back(u'\0');
  filters.push_back(u'\0');

  std::wstring name(kLongestPath, L'\0');
  if (offered.size() < kLongestPath) offered.copy(reinterpret_cast<char16_t*>(name.data()), offered.size());

  OPENFILENAMEW request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = State().window;
  request.lpstrFilter = Wide(filters);
  request.nFilterIndex = 1;
  request.lpstrFile = name.data();
  request.nMaxFile = static_cast<DWORD>(name.size());
  request.lpstrInitialDir = folder.empty() ? nullptr : Wide(folder);
  request.lpstrTitle = Wide(title);
  request.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  quillbox::win32::EnterComApartment();
  State().askingUser += 1;
  const BOOL opened = GetOpenFileNameW(&request);
  State().askingUser -= 1;
  if (!opened) {
    // No extended error: the user closed the requester.
    return {CommDlgExtendedError() == 0 ? RequesterOutcome::kCancelled : RequesterOutcome::kFailed, Text()};
  }
  return {RequesterOutcome::kChosen, win32::TextFromWide(name.c_str())};
}

RequesterResult FolderRequester(const Text& title, const Text& startFolder) {
  BROWSEINFOW browse = {};
  browse.hwndOwner = State().window;
  browse.lpszTitle = Wide(title);
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  browse.lpfn = StartInFolder;
  browse.lParam = startFolder.empty() ? 0 : reinterpret_cast<LPARAM>(Wide(startFolder));
  quillbox::win32::EnterComApartment();
  State().askingUser += 1;
  const quillbox::win32::CoTaskMemory<ITEMIDLIST> chosen(SHBrowseForFolderW(&browse));
  State().askingUser -= 1;
  if (!chosen) return {RequesterOutcome::kCancelled, Text()};
  // The name as a whole path of any length, not cut to a fixed buffer; a
  // choice with no path in the file system (a virtual folder) is no place.
  PWSTR path = nullptr;
  if (FAILED(SHGetNameFromIDList(chosen.get(), SIGDN_FILESYSPATH, &path)) || path == nullptr) {
    return {RequesterOutcome::kFailed, Text()};
  }
  const quillbox::win32::CoTaskMemory<wchar_t> owned(path);
  Text folder = win32::TextFromWide(owned.get());
  if (!folder.empty() && !IsSeparator(folder.back())) folder.push_back(u'\\');
  return {folder.empty() ? RequesterOutcome::kFailed : RequesterOutcome::kChosen, folder};
}

void WarningMessage(const Text& text, const Text& title) {
  State().askingUser += 1;
  MessageBoxW(State().window, Wide(text), Wide(title), MB_OK | MB_ICONWARNING);
  State().askingUser -= 1;
}

bool IsAskingTheUser() { return State().askingUser > 0; }

void Beep(BeepKind kind) { MessageBeep(kind == BeepKind::kWarning ? MB_ICONWARNING : MB_OK); }

}  // namespace quillbox::toolkit
