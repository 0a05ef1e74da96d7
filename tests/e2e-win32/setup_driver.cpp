// Drives the setup and the uninstaller as a user would, for the installer
// stage under Wine (or Windows): waits for a button of a dialog by its text,
// prints what the dialog says, and presses the button; closes Quillbox's
// windows. Each command ends with 0 when done, 1 when what it waits for
// did not come within its time.
//   setup_driver click BUTTON   prints the dialog holding the button, then presses it
//   setup_driver show BUTTON    prints the dialog holding the button
//   setup_driver wait-quillbox  until a Quillbox window is shown
//   setup_driver close-quillbox asks every Quillbox window to close, until none is left
// A button's text is compared without its "&" and without regard to case.
// The dialog is printed one text a line: its caption, then each text and
// button it holds, a check box as "[x] text" or "[ ] text".
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwctype>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kQuillboxClass[] = L"QuillboxWindow";
constexpr int kWaitMilliseconds = 60000;

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::wstring Plain(const std::wstring& text) {
  std::wstring plain;
  for (wchar_t c : text) {
    if (c != L'&') plain.push_back(static_cast<wchar_t>(std::towlower(c)));
  }
  return plain;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<HWND> Dialogs() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND window, LPARAM list) {
        if (IsWindowVisible(window) && ClassOf(window) == L"#32770") {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A visible, enabled button with this text in a shown dialog; its dialog too.
HWND FindButton(const std::wstring& text, HWND* dialog) {
  for (HWND candidate : Dialogs()) {
    for (HWND child : Descendants(candidate)) {
      if (ClassOf(child) == L"Button" && IsWindowVisible(child) && IsWindowEnabled(child) &&
          Plain(WindowText(child)) == Plain(text)) {
        *dialog = candidate;
        return child;
      }
    }
  }
  return nullptr;
}

void Print(const std::wstring& line) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
  std::printf("%s\n", bytes.c_str());
  std::fflush(stdout);
}

void PrintDialog(HWND dialog) {
  Print(WindowText(dialog));
  for (HWND child : Descendants(dialog)) {
    if (!IsWindowVisible(child)) continue;
    const std::wstring kind = ClassOf(child), text = WindowText(child);
    if (text.empty() || (kind != L"Static" && kind != L"Button")) continue;
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK;
    const bool checkBox = kind == L"Button" && (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX);
    if (checkBox) {
      Print((SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"[x] " : L"[ ] ") + text);
    } else {
      Print(text);
    }
  }
}

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// The button, once its dialog has settled: shown the same way twice in a row.
HWND AwaitButton(const std::wstring& text, HWND* dialog) {
  HWND button = nullptr;
  const bool found = WaitFor([&] {
    HWND first = FindButton(text, dialog);
    if (first == nullptr) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    button = FindButton(text, dialog);
    return button == first;
  });
  if (found) return button;
  Print(L"no button \"" + text + L"\"; the dialogs shown:");
  for (HWND shown : Dialogs()) PrintDialog(shown);
  return nullptr;
}

std::vector<HWND> QuillboxWindows() {
  std::vector<HWND> found;
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, kQuillboxClass, nullptr)) != nullptr) found.push_back(window);
  return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if ((command == L"click" || command == L"show") && argc == 3) {
    HWND dialog = nullptr;
    HWND button = AwaitButton(argv[2], &dialog);
    if (button == nullptr) return 1;
    PrintDialog(dialog);
    // Posted to the button's owner as its click would be: a modal message
    // box that the click opens must not hold this driver up.
    if (command == L"click") {
      PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    }
    return 0;
  }
  if (command == L"wait-quillbox" && argc == 2) {
    return WaitFor([] {
      for (HWND window : QuillboxWindows()) {
        if (IsWindowVisible(window)) return true;
      }
      return false;
    })
               ? 0
               : 1;
  }
  if (command == L"close-quillbox" && argc == 2) {
    for (HWND window : QuillboxWindows()) PostMessageW(window, WM_CLOSE, 0, 0);
    return WaitFor([] { return QuillboxWindows().empty(); }) ? 0 : 1;
  }
  Print(L"usage: setup_driver click BUTTON | show BUTTON | wait-quillbox | close-quillbox");
  return 1;
}
