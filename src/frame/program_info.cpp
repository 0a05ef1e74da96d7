/*
 * Recognises a lone information option and composes the text to print for it. InfoRequestOf only
 * classifies the arguments, while UsageText and VersionText build their text afresh at each call;
 * printing and ending are left to the caller.
 */
#include "frame/program_info.h"

#include "quillbox_version.h"
#include "text/translation.h"

namespace quillbox {

InfoRequest InfoRequestOf(const TextList& arguments) {
  // The program's own path counts too: "quillbox --help" gives 2 entries, "quillbox --help a.txt"
  // gives 3 and so kNone. The test also guarantees that index 1 exists below.
  if (arguments.size() != 2) return InfoRequest::kNone;
  if (arguments[1] == u"--help") return InfoRequest::kHelp;
  if (arguments[1] == u"--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

// The blank lines between paragraphs stand outside Tr, so a translation need not carry them.
Text UsageText() {
  // Each paragraph is a text of its own for the catalogs; the lines of each
  // are wrapped for an 80-column terminal.
  return Tr("Usage: quillbox [PATH...]\n"
            "Packs files and folders into a ZIP or 7z archive with the 7-Zip command-line\n"
            "program. A small always-on-top window asks for the target folder (a place)\n"
            "and the archive's name; Return packs, opens the new archive and ends.\n") +
         u"\n" +
         Tr("Each PATH is a file or folder to pack, absolute or relative to the current\n"
            "folder. Without paths, Quillbox creates an empty ZIP archive of the typed\n"
            "name, or opens that archive when it exists.\n") +
         u"\n" +
         Tr("Started again while its window is open on the same display, Quillbox hands\n"
            "the new paths to that window, which adds them to its packing list and comes\n"
            "to the front; the new start then ends.\n") +
         u"\n" +
         Tr("Settings are kept in Quillbox.ini beside the program when such a file is\n"
            "there, otherwise in $XDG_CONFIG_HOME/quillbox/Quillbox.ini (by default\n"
            "~/.config/quillbox/Quillbox.ini). 7-Zip is the first of 7z, 7zz and 7za on\n"
            "PATH, unless another packer was located in the settings panel.\n") +
         u"\n" + Tr("  --help     show this text and end\n") + Tr("  --version  show the version and end\n") + u"\n" +
         Tr("Either option counts only as the one argument; anything else is a path.\n"
            "To pack a file named --help, give it as ./--help.\n");
}

Text VersionText() {
  // The version macro must be a string literal, since the compiler joins it with its neighbours
  // before + runs.
  return u"Quillbox " QUILLBOX_VERSION_TEXT u"\n" + Tr("Copyright (c) 2026 the Quillbox authors\n") +
         Tr("MIT licence: see the file LICENSE.\n");
}

}  // namespace quillbox
