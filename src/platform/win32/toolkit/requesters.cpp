// The open-file and folder requesters, the password requester, the warning
// message and the beep.
#include "platform/win32/toolkit/state.h"

#include <algorithm>

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "platform/win32/apartment.h"
#include "platform/win32/handles.h"
#include "platform/win32/system/common.h"
#include "text/file_names.h"
#include "text/translation.h"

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
    SetDlgItemTextW(box, IDCANCEL, Wide(Tr("OK")));
    // The box sizes its buttons for "OK" and "Cancel": the offer's button
    // grows to the left until its caption fits.
    const HWND offer = GetDlgItem(box, IDOK);
    RECT rect = {};
    HDC dc = GetDC(offer);
    if (offer != nullptr && dc != nullptr && GetWindowRect(offer, &rect)) {
      const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(offer, WM_GETFONT, 0, 0)));
      SIZE text = {};
      GetTextExtentPoint32W(dc, state.messageOffer.c_str(), static_cast<int>(state.messageOffer.size()), &text);
      SelectObject(dc, old);
      const int needed = text.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 16;
      const int width = rect.right - rect.left;
      if (needed > width) {
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
        const int left = std::max(0, static_cast<int>(rect.left) - (needed - width));
        MoveWindow(offer, left, rect.top, rect.right - left, rect.bottom - rect.top, FALSE);
      }
    }
    if (dc != nullptr) ReleaseDC(offer, dc);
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

// The password requester's controls.
enum PasswordControl : WORD {
  kPasswordField = 101,
  kConfirmationField = 102,
  kShowCheck = 103,
  kCompatibleCheck = 104,
  kExplanation = 105,
};

// A dialog template built in memory, as DialogBoxIndirectParamW takes it:
// a DLGTEMPLATE, then the controls, each on a DWORD boundary.
class DialogTemplate {
 public:
  DialogTemplate(const Text& title, short width, short height) {
    const DWORD style = DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    AddDword(style);
    AddDword(0);  // extended style
    AddWord(0);   // the number of controls, counted as they come
    AddWord(0);   // x
    AddWord(0);   // y
    AddWord(static_cast<WORD>(width));
    AddWord(static_cast<WORD>(height));
    AddWord(0);  // no menu
    AddWord(0);  // the standard dialog class
    AddText(title);
    AddWord(8);  // the shell's dialog font, 8 points
    AddText(u"MS Shell Dlg");
  }

  // `kind`: 0x0080 button, 0x0081 edit, 0x0082 static.
  void Add(WORD kind, WORD id, DWORD style, short x, short y, short width, short height, const Text& text) {
    while (words_.size() % 2 != 0) words_.push_back(0);
    AddDword(WS_CHILD | WS_VISIBLE | style);
    AddDword(0);
    AddWord(static_cast<WORD>(x));
    AddWord(static_cast<WORD>(y));
    AddWord(static_cast<WORD>(width));
    AddWord(static_cast<WORD>(height));
    AddWord(id);
    AddWord(0xFFFF);
    AddWord(kind);
    AddText(text);
    AddWord(0);                                    // no creation data
    words_[4] = static_cast<WORD>(words_[4] + 1);  // cdit
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void AddWord(WORD word) { words_.push_back(word); }
  void AddDword(DWORD value) {
    words_.push_back(static_cast<WORD>(value & 0xFFFF));
    words_.push_back(static_cast<WORD>(value >> 16));
  }
  void AddText(const Text& text) {
    for (char16_t c : text) words_.push_back(static_cast<WORD>(c));
    words_.push_back(0);
  }
  // WORDs, from the allocator on a DWORD boundary as the template must start.
  std::vector<WORD> words_;
};

struct PasswordDialogData {
  const PasswordTexts* texts = nullptr;
  const Text* password = nullptr;
  PasswordAnswer* answer = nullptr;
  WPARAM maskCharacter = 0;
};

// A field's text, read where it is wiped afterwards.
std::wstring FieldText(HWND dialog, int control) {
  const HWND field = GetDlgItem(dialog, control);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
  return text;
}

void WipeWide(std::wstring& text) {
  volatile wchar_t* data = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) data[i] = L'\0';
  text.clear();
}

bool FieldsMatch(HWND dialog) {
  std::wstring first = FieldText(dialog, kPasswordField);
  std::wstring second = FieldText(dialog, kConfirmationField);
  const bool same = first == second;
  WipeWide(first);
  WipeWide(second);
  return same;
}

// Overwrites a field's text in place before the field goes.
void WipeField(HWND dialog, int control) {
  const HWND field = GetDlgItem(dialog, control);
  const std::wstring blanks(static_cast<std::size_t>(GetWindowTextLengthW(field)), L' ');
  SetWindowTextW(field, blanks.c_str());
  SetWindowTextW(field, L"");
}

INT_PTR CALLBACK PasswordDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = reinterpret_cast<PasswordDialogData*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      data = reinterpret_cast<PasswordDialogData*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      for (int field : {kPasswordField, kConfirmationField}) {
        SetDlgItemTextW(dialog, field, Wide(*data->password));
      }
      data->maskCharacter = SendDlgItemMessageW(dialog, kPasswordField, EM_GETPASSWORDCHAR, 0, 0);
      CheckDlgButton(dialog, kCompatibleCheck, data->answer->checked ? BST_CHECKED : BST_UNCHECKED);
      EnableWindow(GetDlgItem(dialog, IDOK), FieldsMatch(dialog));
      SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      SetFocus(GetDlgItem(dialog, kPasswordField));
      SendDlgItemMessageW(dialog, kPasswordField, EM_SETSEL, 0, -1);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const WORD control = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if ((control == kPasswordField || control == kConfirmationField) && code == EN_CHANGE) {
        EnableWindow(GetDlgItem(dialog, IDOK), FieldsMatch(dialog));
      } else if (control == kShowCheck && code == BN_CLICKED) {
        const bool shown = IsDlgButtonChecked(dialog, kShowCheck) == BST_CHECKED;
        for (int field : {kPasswordField, kConfirmationField}) {
          SendDlgItemMessageW(dialog, field, EM_SETPASSWORDCHAR, shown ? 0 : data->maskCharacter, 0);
          InvalidateRect(GetDlgItem(dialog, field), nullptr, TRUE);
        }
      } else if (control == IDOK) {
        // Return reaches here even while OK is disabled.
        if (!FieldsMatch(dialog)) return TRUE;
        std::wstring typed = FieldText(dialog, kPasswordField);
        data->answer->password = win32::TextFromWide(typed.c_str(), typed.size());
        WipeWide(typed);
        data->answer->checked = IsDlgButtonChecked(dialog, kCompatibleCheck) == BST_CHECKED;
        data->answer->outcome = RequesterOutcome::kChosen;
        WipeField(dialog, kPasswordField);
        WipeField(dialog, kConfirmationField);
        EndDialog(dialog, IDOK);
      } else if (control == IDCANCEL) {
        WipeField(dialog, kPasswordField);
        WipeField(dialog, kConfirmationField);
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    }
    default: return FALSE;
  }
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
  // GetOpenFileNameW fails at once on a start name it cannot take (a
  // hand-edited ZipViewer ending in a quote): such a name is not offered.
  if (offered.size() < kLongestPath && IsAcceptableName(offered)) {
    offered.copy(reinterpret_cast<char16_t*>(name.data()), offered.size());
  }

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
  const bool modern = SUCCEEDED(
      CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog, dialog.out()));
  State().askingUser += 1;
  const RequesterResult chosen =
      modern ? PickFolder(dialog.get(), title, startFolder) : BrowseForFolder(title, startFolder);
  State().askingUser -= 1;
  return chosen;
}

bool WarningMessage(const Text& text, const Text& title, const Text& details, const Text& offer) {
  // A message box folds nothing away: the details come below a separator.
  Text shown = text;
  if (!details.empty()) shown += u"\r\n\r\n" + Text(12, u'\u2014') + u" " + Tr("Details") + u"\r\n" + details;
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

PasswordAnswer PasswordRequester(const PasswordTexts& texts, const Text& password, bool checked) {
  PasswordAnswer answer;
  answer.checked = checked;
  // Dialog units: the whole scales with the dialog font at the screen's dpi.
  DialogTemplate dialog(texts.title, 350, 112);
  constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;
  const DWORD field = WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL;
  // Each label just before its field: a screen reader names the field by it.
  dialog.Add(kStatic, 0xFFFF, SS_LEFT, 7, 9, 60, 8, texts.password);
  dialog.Add(kEdit, kPasswordField, field, 70, 7, 273, 14, Text());
  dialog.Add(kStatic, 0xFFFF, SS_LEFT, 7, 27, 60, 8, texts.confirmation);
  dialog.Add(kEdit, kConfirmationField, field, 70, 25, 273, 14, Text());
  dialog.Add(kButton, kShowCheck, WS_TABSTOP | BS_AUTOCHECKBOX, 70, 43, 120, 10, texts.show);
  dialog.Add(kButton, kCompatibleCheck, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 60, 336, 10, texts.checkBox);
  dialog.Add(kStatic, kExplanation, SS_LEFT | SS_NOPREFIX, 7, 73, 336, 8, texts.explanation);
  dialog.Add(kButton, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 237, 91, 50, 14, texts.ok);
  dialog.Add(kButton, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 293, 91, 50, 14, texts.cancel);
  PasswordDialogData data{&texts, &password, &answer, 0};
  State().askingUser += 1;
  const INT_PTR ended = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), State().window,
                                                PasswordDialogProcedure, reinterpret_cast<LPARAM>(&data));
  State().askingUser -= 1;
  if (ended == -1) answer.outcome = RequesterOutcome::kFailed;
  return answer;
}

bool IsAskingTheUser() { return State().askingUser > 0; }

void Beep(BeepKind kind) { MessageBeep(kind == BeepKind::kWarning ? MB_ICONWARNING : MB_OK); }

}  // namespace quillbox::toolkit
