#include "platform/system.h"

namespace quillbox::sys {

char16_t PathSeparator() { return u'/'; }
Text ProgramFileName() { return Text(); }
Text CurrentDirectory() { return Text(); }
bool SetCurrentDirectory(const Text&) { return false; }
Text SettingsPathFor(const Text& programFolder) { return programFolder + u"Quillbox.ini"; }
bool AcquireInstanceLock() { return true; }
void Pause(int) {}

}  // namespace quillbox::sys
