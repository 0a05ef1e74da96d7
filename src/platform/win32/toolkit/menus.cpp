// Popup menus shown at a screen point, and the window's keyboard shortcuts.
#include "platform/win32/toolkit/state.h"
#include "text/translation.h"

namespace quillbox::toolkit {

using win32::State;

namespace {

// A handle is a menu's position in the list plus one, so handle 1 is menus[0] and 0 stands for no
// menu. A destroyed menu's slot gives null, as an out-of-range handle does.
HMENU MenuFor(MenuHandle menu) {
  const std::vector<HMENU>& menus = State().menus;
  if (menu <= 0 || static_cast<std::size_t>(menu) > menus.size()) return nullptr;
  return menus[static_cast<std::size_t>(menu) - 1];
}

}  // namespace

MenuHandle CreatePopupMenu() {
  const HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return 0;
  State().menus.push_back(menu);
  return static_cast<MenuHandle>(State().menus.size());
}

void AppendMenuItem(MenuHandle menu, int id, const Text& text) {
  const HMENU handle = MenuFor(menu);
  if (handle != nullptr) AppendMenuW(handle, MF_STRING, static_cast<UINT_PTR>(id), win32::Wide(text));
}

void ShowPopupMenu(MenuHandle menu, Point screen) {
  const HMENU handle = MenuFor(menu);
  const HWND window = State().window;
  if (handle == nullptr || window == nullptr) return;
  // Without the foreground the menu would not close when the user clicks
  // elsewhere; the chosen item is posted to the window as a WM_COMMAND.
  SetForegroundWindow(window);
  // The call below returns only once the menu has closed; until then the count keeps
  // IsAskingTheUser() true.
  State().askingUser += 1;
  TrackPopupMenuEx(handle, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, window, nullptr);
  State().askingUser -= 1;
  // An empty message makes the window's queue turn once more, without which the next menu may
  // close as soon as it opens.
  PostMessageW(window, WM_NULL, 0, 0);
}

Text MenuItemText(MenuHandle menu, int id) {
  const HMENU handle = MenuFor(menu);
  if (handle == nullptr) return Text();
  // Asked without a buffer, the call gives the length without the terminating NUL, hence the extra
  // unit below.
  const int length = GetMenuStringW(handle, static_cast<UINT>(id), nullptr, 0, MF_BYCOMMAND);
  if (length <= 0) return Text();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetMenuStringW(handle, static_cast<UINT>(id), text.data(), length + 1, MF_BYCOMMAND);
  return win32::TextFromWide(text.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

void DestroyPopupMenu(MenuHandle menu) {
  const HMENU handle = MenuFor(menu);
  if (handle == nullptr) return;
  DestroyMenu(handle);
  // The slot stays, emptied: erasing it would shift the later menus and make their handles name
  // the wrong ones.
  State().menus[static_cast<std::size_t>(menu) - 1] = nullptr;
}

void AddShortcut(Key key, int id) {
  win32::ToolkitState& state = State();
  ACCEL shortcut = {};
  shortcut.fVirt = FVIRTKEY;
  // Escape stands for every key but the two tested below.
  shortcut.key = VK_ESCAPE;
  if (key == Key::kReturn) shortcut.key = VK_RETURN;
  if (key == Key::kF4) shortcut.key = VK_F4;
  shortcut.cmd = static_cast<WORD>(id);
  state.shortcuts.push_back(shortcut);
  // Made again when a key first asks for it.
  if (state.accelerators != nullptr) DestroyAcceleratorTable(state.accelerators);
  // Cleared so that ShortcutTable() builds a new table instead of returning the destroyed one.
  state.accelerators = nullptr;
}

// Null while there are no shortcuts. If the table cannot be made it stays null, and the next call
// tries again.
HACCEL win32::ShortcutTable() {
  ToolkitState& state = State();
  if (state.accelerators == nullptr && !state.shortcuts.empty()) {
    state.accelerators = CreateAcceleratorTableW(state.shortcuts.data(), static_cast<int>(state.shortcuts.size()));
  }
  return state.accelerators;
}

FileManagerTexts FileManagerWords() { return FileManagerTexts{Tr("Open Explorer window"), Tr("&Explorer")}; }

LocateTexts LocateWords() { return LocateTexts{Tr("Locate 7z.exe"), Tr("Locate Zip UI")}; }

}  // namespace quillbox::toolkit
