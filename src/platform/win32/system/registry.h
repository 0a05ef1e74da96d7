// Reading the registry, which the program does only to find 7-Zip.
#pragma once

#include <windows.h>

#include "text/text.h"

namespace quillbox::win32 {

// The text of a value under `root`\`key`; empty when the key or the value is
// missing. The value is read whole, whatever its length; its type is not
// examined. `view` may pick the 64-bit or 32-bit view (KEY_WOW64_64KEY,
// KEY_WOW64_32KEY); 0 is the process's own.
Text ReadRegistryString(HKEY root, const Text& key, const Text& value, REGSAM view = 0);

}  // namespace quillbox::win32
