/*
 * Opens the key, queries the value into a buffer that grows until it fits, and cuts the text at
 * its first terminator; a failed open or query gives empty text.
 */
#include "platform/win32/system/registry.h"

#include <string>

#include "platform/win32/wide_text.h"

namespace quillbox::win32 {

Text ReadRegistryString(HKEY root, const Text& key, const Text& value, REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, WideFromText(key).c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return Text();
  const std::wstring name = WideFromText(value);
  std::wstring buffer(256, L'\0');
  Text result;
  while (true) {
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LSTATUS status =
        RegQueryValueExW(opened, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (status == ERROR_MORE_DATA) {
      // The failed query left the needed size in bytes: 600 bytes give 301 units, the extra one
      // covering an odd byte count. The query then runs again, as the value may have grown
      // meanwhile.
      buffer.assign(bytes / sizeof(wchar_t) + 1, L'\0');
      continue;
    }
    if (status == ERROR_SUCCESS) {
      std::size_t length = bytes / sizeof(wchar_t);
      if (length > buffer.size()) length = buffer.size();
      // The text ends at its first terminator, wherever the stored value ends.
      for (std::size_t i = 0; i < length; ++i) {
        if (buffer[i] == L'\0') {
          length = i;
          break;
        }
      }
      result = TextFromWide(buffer.data(), length);
    }
    break;
  }
  RegCloseKey(opened);
  return result;
}

}  // namespace quillbox::win32
