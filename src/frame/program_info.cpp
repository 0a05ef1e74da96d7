#include "frame/program_info.h"

#include "quillbox_version.h"

namespace quillbox {

InfoRequest InfoRequestOf(const TextList& arguments) {
  if (arguments.size() != 2) return InfoRequest::kNone;
  if (arguments[1] == u"--help") return InfoRequest::kHelp;
  if (arguments[1] == u"--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

Text UsageText() {
  return u"Usage: quillbox [PATH...]\n"
         u"Packs files and folders into a ZIP or 7z archive with the 7-Zip command-line\n"
         u"program. A small always-on-top window asks for the target folder (a place)\n"
         u"and the archive's name; Return packs, opens the new archive and ends.\n"
         u"\n"
         u"Each PATH is a file or folder to pack, absolute or relative to the current\n"
         u"folder. Without paths, Quillbox creates an empty ZIP archive of the typed\n"
         u"name, or opens that archive when it exists.\n"
         u"\n"
         u"Started again while its window is open on the same display, Quillbox hands\n"
         u"the new paths to that window, which adds them to its packing list and comes\n"
         u"to the front; the new start then ends.\n"
         u"\n"
         u"Settings are kept in Quillbox.ini beside the program when such a file is\n"
         u"there, otherwise in $XDG_CONFIG_HOME/quillbox/Quillbox.ini (by default\n"
         u"~/.config/quillbox/Quillbox.ini). 7-Zip is the first of 7z, 7zz and 7za on\n"
         u"PATH, unless another packer was located in the settings panel.\n"
         u"\n"
         u"  --help     show this text and end\n"
         u"  --version  show the version and end\n"
         u"\n"
         u"Either option counts only as the one argument; anything else is a path.\n"
         u"To pack a file named --help, give it as ./--help.\n";
}

Text VersionText() {
  return u"Quillbox " QUILLBOX_VERSION_TEXT u"\n"
         u"Copyright (c) 2026 the Quillbox authors\n"
         u"MIT licence: see the file LICENSE.\n";
}

}  // namespace quillbox
