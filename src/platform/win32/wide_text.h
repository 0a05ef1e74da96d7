// The program's text at the Win32 boundary: Text is UTF-16 like the wide API,
// so it crosses as it is.
#pragma once

#include <windows.h>

#include <string>

#include "text/text.h"

namespace quillbox::win32 {

inline std::wstring WideFromText(TextView text) { return std::wstring(text.begin(), text.end()); }

inline Text TextFromWide(const wchar_t* wide, std::size_t length) {
  return Text(reinterpret_cast<const char16_t*>(wide), length);
}

// A path as the file API takes it at any length: an absolute path long enough
// to meet the old limit gets the prefix that lifts it.
inline std::wstring WidePath(TextView path) {
  std::wstring wide = WideFromText(path);
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  if (wide.size() > 2 && wide[1] == L':' && (wide[2] == L'\\' || wide[2] == L'/')) {
    for (wchar_t& c : wide) {
      if (c == L'/') c = L'\\';
    }
    return L"\\\\?\\" + wide;
  }
  if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
  return wide;
}

}  // namespace quillbox::win32
