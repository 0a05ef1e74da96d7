// The open-file and folder requesters, the warning message and the beep.
#include "platform/win32/toolkit/state.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/win32/apartment.h"
#include "platform/win32/handles.h"
#include "platform/win32/system/common.h"

namespace quillbox::toolkit {

using quillbox::win32::IsSeparator;
using win32::State;
using win32::ToolkitState;
using win32::Wide;

namespace {

// The room GetOpenFileNameW gets for the chosen name: the longest path Windows knows.
constexpr std::size_t kLongestPath = 32768;

// A message box of OK and Cancel becomes one of the offer and OK: Return and
// Escape both leave it as OK would.
LRESULT CALLBACK CaptionMessageButtons(int code, WPARAM wParam, LPARAM lParam) {
  ToolkitState& state = State();
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    SetDlgItemTextW(box, IDOK, state.messageOffer.c_str());
    SetDlgItemTextW(box, IDCANCEL, L"OK");
    const LRESULT next = CallNextHookEx(state.messageHook, code, wParam, lParam);
    UnhookWindowsHookEx(state.messageHook);
    state.messageHook = nullptr;
    return next;
  }
  return CallNextHookEx(state.messageHook, code, wParam, lParam);
}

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

namespace {

// A chosen folder as a place: a whole path of any length, not cut to a fixed
// buffer, ending in a backslash; a choice with no path in the file system (a
// virtual folder) is no place.
RequesterResult ChosenFolder(PWSTR path) {
  const quillbox::win32::CoTaskMemory<wchar_t> owned(path);
  Text folder = path == nullptr ? Text() : win32::TextFromWide(owned.get());
  if (!folder.empty() && !IsSeparator(folder.back())) folder.push_back(u'\\');
  return {folder.empty() ? RequesterOutcome::kFailed : RequesterOutcome::kChosen, folder};
}

// The folder dialog of Windows Vista and later: the file dialog choosing folders.
RequesterResult PickFolder(IFileOpenDialog* dialog, const Text& title, const Text& startFolder) {
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
  dialog->SetTitle(Wide(title));
  if (!startFolder.empty()) {
    quillbox::win32::ComReference<IShellItem> start;
    if (SUCCEEDED(SHCreateItemFromParsingName(Wide(startFolder), nullptr, IID_IShellItem, start.out()))) {
      dialog->SetFolder(start.get());
    }
  }
  const HRESULT shown = dialog->Show(State().window);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return {RequesterOutcome::kCancelled, Text()};
  quillbox::win32::ComReference<IShellItem> chosen;
  PWSTR path = nullptr;
  if (FAILED(shown) || FAILED(dialog->GetResult(reinterpret_cast<IShellItem**>(chosen.out()))) ||
      FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
    return {RequesterOutcome::kFailed, Text()};
  }
  return ChosenFolder(path);
}

// "Browse for Folder", where the file dialog is missing.
RequesterResult BrowseForFolder(const Text& title, const Text& startFolder) {
  BROWSEINFOW browse = {};
  browse.hwndOwner = State().window;
  browse.lpszTitle = Wide(title);
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  browse.lpfn = StartInFolder;
  browse.lParam = startFolder.empty() ? 0 : reinterpret_cast<LPARAM>(Wide(startFolder));
  const quillbox::win32::CoTaskMemory<ITEMIDLIST> chosen(SHBrowseForFolderW(&browse));
  if (!chosen) return {RequesterOutcome::kCancelled, Text()};
  PWSTR path = nullptr;
  if (FAILED(SHGetNameFromIDList(chosen.get(), SIGDN_FILESYSPATH, &path))) return {RequesterOutcome::kFailed, Text()};
  return ChosenFolder(path);
}

}  // namespace

RequesterResult FolderRequester(const Text& title, const Text& startFolder) {
  quillbox::win32::EnterComApartment();
  quillbox::win32::ComReference<IFileOpenDialog> dialog;
  const bool modern =
      SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog, dialog.out()));
  State().askingUser += 1;
  const RequesterResult chosen =
      modern ? PickFolder(dialog.get(), title, startFolder) : BrowseForFolder(title, startFolder);
  State().askingUser -= 1;
  return chosen;
}

bool WarningMessage(const Text& text, const Text& title, const Text& details, const Text& offer) {
  // A message box folds nothing away: the details come below a separator.
  Text shown = text;
  if (!details.empty()) shown += u"\r\n\r\n" + Text(24, u'\u2500') + u" " + u"Details" + u"\r\n" + details;
  ToolkitState& state = State();
  state.askingUser += 1;
  if (offer.empty()) {
    MessageBoxW(state.window, Wide(shown), Wide(title), MB_OK | MB_ICONWARNING);
    state.askingUser -= 1;
    return false;
  }
  state.messageOffer = Wide(offer);
  state.messageHook = SetWindowsHookExW(WH_CBT, CaptionMessageButtons, nullptr, GetCurrentThreadId());
  const int chosen = MessageBoxW(state.window, Wide(shown), Wide(title), MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
  state.askingUser -= 1;
  if (state.messageHook != nullptr) {
    UnhookWindowsHookEx(state.messageHook);
    state.messageHook = nullptr;
  }
  return chosen == IDOK;
}

bool IsAskingTheUser() { return State().askingUser > 0; }

void Beep(BeepKind kind) { MessageBeep(kind == BeepKind::kWarning ? MB_ICONWARNING : MB_OK); }

}  // namespace quillbox::toolkit
