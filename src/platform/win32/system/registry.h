// Reading the registry, which the program does only to find 7-Zip.
#pragma once

#include <windows.h>

#include "text/text.h"

namespace quillbox::win32 {

// The text of a value under `root`\`key`; empty when the key or the value is
// missing. The value is read whole, whatever its length; its type is not examined.
Text ReadRegistryString(HKEY root, const Text& key, const Text& value);

}  // namespace quillbox::win32
