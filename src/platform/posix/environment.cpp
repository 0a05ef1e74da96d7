#include "platform/system.h"

namespace quillbox::sys {

Text GetEnvironment(const Text&) { return Text(); }
bool SetEnvironment(const Text&, const Text&) { return false; }
Text ExpandEnvironment(const Text& text) { return text; }

}  // namespace quillbox::sys
