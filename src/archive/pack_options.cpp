/*
 * Turns the chosen level and password into 7-Zip switches and standard input, and tells whether
 * each option takes effect. StandingOfOptions, OptionSwitches and PasswordInput all ask
 * TemplateHasSwitch, so a switch in the user's template wins in each of them. OptionSwitches and
 * PasswordInput need the same options and template: the bare -p from one makes 7-Zip ask for what
 * the other supplies. Of the three, only StandingOfOptions looks at which program the packer is.
 */
#include "archive/pack_options.h"

#include "archive/archive_names.h"
#include "platform/system.h"
#include "text/command_line.h"
#include "text/file_names.h"
#include "text/translation.h"

namespace quillbox {
namespace {

constexpr CompressionLevel kLevels[] = {
    {0, Marked("Store")},  {1, Marked("Fastest")}, {3, Marked("Fast")},
    {5, Marked("Normal")}, {7, Marked("Maximum")}, {9, Marked("Ultra")},
};

// The names 7-Zip's console programs go by; "7zr" knows only 7z archives
// but takes the same switches.
bool IsSevenZip(const Text& zipCommand) {
  Text name = sys::LowerCase(FilePart(zipCommand));
  // "7Z.EXE" is lowered to "7z.exe" and cut to "7z"; a name that is nothing but ".exe" stays
  // whole.
  if (name.size() > 4 && TextView(name).substr(name.size() - 4) == u".exe") name.resize(name.size() - 4);
  return name == u"7z" || name == u"7zz" || name == u"7za" || name == u"7zr";
}

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

std::span<const CompressionLevel> CompressionLevels() { return kLevels; }

int LevelOrNormal(std::int64_t stored) {
  for (const CompressionLevel& level : kLevels) {
    // Compared in 64 bits, so a stored 4294967305 is not cut down to 9 but falls back to Normal.
    if (level.mx == stored) return level.mx;
  }
  return kNormalLevel;
}

int LevelIndex(int mx) {
  const int level = LevelOrNormal(mx);
  for (std::size_t i = 0; i < std::size(kLevels); ++i) {
    // A match is certain while kNormalLevel is in the table: 4 becomes 5, which is found at index
    // 3.
    if (kLevels[i].mx == level) return static_cast<int>(i);
  }
  return 0;
}

OptionsStanding StandingOfOptions(const Text& zipCommand, const Text& zipArguments, int packCount) {
  OptionsStanding standing;
  // Having nothing to pack outranks a foreign packer, and an empty command counts as 7-Zip.
  if (packCount <= 0) {
    standing.level = standing.password = OptionStanding::kNothingToPack;
  } else if (!zipCommand.empty() && !IsSevenZip(zipCommand)) {
    standing.level = standing.password = OptionStanding::kOtherPacker;
  } else {
    if (TemplateHasSwitch(zipArguments, u"-mx")) standing.level = OptionStanding::kTemplateDecides;
    if (TemplateHasSwitch(zipArguments, u"-p")) standing.password = OptionStanding::kTemplateDecides;
  }
  return standing;
}

Text StandingReason(OptionStanding standing) {
  switch (standing) {
    case OptionStanding::kApplies: return Text();
    case OptionStanding::kNothingToPack: return Tr("No files to pack: an empty archive is made as it is");
    case OptionStanding::kOtherPacker: return Tr("Only 7-Zip takes this option; the packer is another program");
    case OptionStanding::kTemplateDecides: return Tr("The ZIP command's own arguments set this");
  }
  return Text();
}

bool TemplateHasSwitch(const Text& zipArguments, TextView switchStart) {
  for (const Text& argument : SplitArgumentTemplate(zipArguments)) {
    const TextView start = TextView(argument).substr(0, switchStart.size());
    // The size test keeps a shorter argument such as "-m" from passing for "-mx"; "-MX9" matches.
    if (start.size() == switchStart.size() && sys::SameLowerCase(start, switchStart)) return true;
  }
  return false;
}

std::vector<Text> OptionSwitches(const PackOptions& options, const Text& archivePath, const Text& zipArguments) {
  // Level 9 with a password for a .7z and no switches in the template gives -mx9, -p, -sccUTF-8,
  // -mhe=on.
  std::vector<Text> switches;
  if (options.level != kNormalLevel && !TemplateHasSwitch(zipArguments, u"-mx")) {
    switches.push_back(u"-mx" + DecimalText(options.level));
  }
  if (options.password.empty() || TemplateHasSwitch(zipArguments, u"-p")) return switches;
  switches.push_back(u"-p");
  // The password comes in UTF-8 on every system, so an archive made on one opens with it on another.
  if (!TemplateHasSwitch(zipArguments, u"-scc")) switches.push_back(u"-sccUTF-8");
  const ArchiveForm form = FormOfName(archivePath);
  if (form == ArchiveForm::k7z && !TemplateHasSwitch(zipArguments, u"-mhe")) switches.push_back(u"-mhe=on");
  if (form == ArchiveForm::kZip && !TemplateHasSwitch(zipArguments, u"-mem")) {
    switches.push_back(options.zipCrypto ? u"-mem=ZipCrypto" : u"-mem=AES256");
  }
  return switches;
}

Text PasswordInput(const PackOptions& options, const Text& zipArguments, bool archiveExists) {
  Text input;
  if (options.password.empty() || TemplateHasSwitch(zipArguments, u"-p")) return input;
  // A line end inside would end the password early; the requester lets none in.
  for (char16_t c : options.password) {
    if (IsLineEnd(c)) return input;
  }
  const int lines = archiveExists ? 2 : 1;
  // Reserving the full size, 18 for 8 characters and two lines, keeps the appends from
  // reallocating and leaving a stray copy of the password in freed memory.
  input.reserve((options.password.size() + 1) * lines);
  for (int i = 0; i < lines; ++i) {
    input += options.password;
    input += u'\n';
  }
  return input;
}

bool ZipTakesPassword(const Text& password) {
  for (char16_t c : password) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

void WipeText(Text& text) {
  // Writes through a volatile pointer may not be dropped as dead stores; they must come before
  // clear(), which sets the size to 0.
  volatile char16_t* characters = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) characters[i] = u'\0';
  text.clear();
  text.shrink_to_fit();
}

}  // namespace quillbox
