// The options of a pack beyond the packing list: the compression level and
// the password, and the 7-Zip switches they become.
//
// The password is a secret: it reaches 7-Zip only on its standard input
// (after "-p" without a value), never an argument, the environment, the
// packing list, the settings file or a message. Copies of it are wiped as
// soon as they have been handed on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "text/text.h"

namespace quillbox {

// 7-Zip's -mx number of the level 7-Zip uses when told none.
inline constexpr int kNormalLevel = 5;

struct CompressionLevel {
  int mx;            // 7-Zip's -mx number
  const char* name;  // as the level list shows it, in English (translated where shown)
};
// Store, Fastest, Fast, Normal, Maximum, Ultra: the order of the level list.
std::span<const CompressionLevel> CompressionLevels();
// A stored level, or Normal for anything that is not one of the list's.
int LevelOrNormal(std::int64_t stored);
// The list's index of a level; that of Normal for any other number.
int LevelIndex(int mx);

struct PackOptions {
  int level = kNormalLevel;  // -mx number
  Text password;             // empty: none
  bool zipCrypto = false;    // a .zip is encrypted with ZipCrypto instead of AES-256
};

// Whether an option reaches the packer, and when not, why.
enum class OptionStanding {
  kApplies,
  kNothingToPack,    // started without files: an empty archive has nothing to compress or protect
  kOtherPacker,      // the packer is not 7-Zip
  kTemplateDecides,  // the user's argument template has a switch of the same kind
};
struct OptionsStanding {
  OptionStanding level = OptionStanding::kApplies;
  OptionStanding password = OptionStanding::kApplies;
};
OptionsStanding StandingOfOptions(const Text& zipCommand, const Text& zipArguments, int packCount);
// The reason a tooltip gives for an option not in force; empty when it applies.
Text StandingReason(OptionStanding standing);

// True when the template's own arguments hold a 7-Zip switch beginning so
// ("-mx", "-p", ...), in whatever letter case.
bool TemplateHasSwitch(const Text& zipArguments, TextView switchStart);

// The switches the options add before the template's own arguments, for the
// archive at `archivePath`: -mxN (none for Normal), -p without a value for a
// password (with -sccUTF-8, the form it comes in), with -mhe=on for a .7z
// and -mem=AES256 or -mem=ZipCrypto for a .zip.
// A switch whose kind the template already has is left to the template.
std::vector<Text> OptionSwitches(const PackOptions& options, const Text& archivePath, const Text& zipArguments);
// What 7-Zip reads on its standard input for the password: one line to
// encrypt the new items, and one more to open an archive that is already
// there (7-Zip asks for that first when the archive is encrypted). Empty
// without a password or when the template sets its own.
Text PasswordInput(const PackOptions& options, const Text& zipArguments, bool archiveExists);

// True when 7-Zip can protect a .zip with the password: it takes only the
// printable characters of ASCII there (a .7z takes any).
bool ZipTakesPassword(const Text& password);

// Overwrites the text's characters before it is emptied, so the secret it
// held does not linger in freed memory (as far as the compiler lets us).
void WipeText(Text& text);

}  // namespace quillbox
