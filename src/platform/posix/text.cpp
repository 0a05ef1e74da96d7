#include "platform/system.h"

namespace quillbox::sys {

Text TextFromAnsi(std::string_view bytes) { return TextFromAscii(bytes); }
std::string AnsiFromText(TextView text, bool* exact) { if (exact) *exact = true; return Utf8FromText(text); }
Text LowerCase(TextView text) { return Text(text); }

}  // namespace quillbox::sys
