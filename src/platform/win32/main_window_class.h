// The window class of the main window: the toolkit registers it, and a later
// start's hand-over looks for the running window by it.
#pragma once

namespace quillbox::win32 {

inline constexpr wchar_t kMainWindowClass[] = L"QuillboxWindow";

}  // namespace quillbox::win32
