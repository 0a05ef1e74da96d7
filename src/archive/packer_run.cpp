#include "archive/packer_run.h"

#include <cstdint>
#include <vector>

#include "archive/archive_names.h"
#include "archive/literal_items.h"
#include "archive/packer_command.h"
#include "archive/packer_outcome.h"
#include "archive/packing_list.h"
#include "text/command_line.h"
#include "text/file_names.h"
#include "text/translation.h"

namespace quillbox {
namespace {

// The end-of-central-directory record of a ZIP archive with no entries.
constexpr std::string_view kEmptyZipRecord("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);
// A 7z signature header that names no next header: the signature, version
// 0.4, the CRC of the 20 bytes that follow, and those 20 zero bytes (next
// header offset, size and CRC).
constexpr std::string_view kEmpty7zRecord(
    "7z\xBC\xAF\x27\x1C\x00\x04\x8D\x9B\xD5\x0F"
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
    32);
// An empty tar is its two closing blocks of zeros; the compressed forms are
// those 1,024 bytes compressed once and kept here.
const std::string kEmptyTar(1024, '\0');
constexpr std::string_view kEmptyTarGz(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x63\x60\x18\x05\xa3\x60\x14\x8c"
    "\x54\x00\x00\x2e\xaf\xb5\xef\x00\x04\x00\x00",
    29);
constexpr std::string_view kEmptyTarXz(
    "\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46\x02\x00\x21\x01\x16\x00\x00\x00\x74\x2f\xe5\xa3"
    "\xe0\x03\xff\x00\x0b\x5d\x00\x00\x6f\xfd\xff\xff\xa3\xb7\x7f\x46\x32\x00\x00\x00\x0c\x27\x69\x20"
    "\x97\x63\x78\xc3\x00\x01\x27\x80\x08\x00\x00\x00\x2e\x79\xae\xad\xb1\xc4\x67\xfb\x02\x00\x00\x00"
    "\x00\x04\x59\x5a",
    76);
constexpr std::string_view kEmptyTarBz2(
    "\x42\x5a\x68\x39\x31\x41\x59\x26\x53\x59\x74\xf5\xad\xf7\x00\x00\x04\x40"
    "\x00\xc0\x00\x00\x08\x20\x00\x30\x80\x2a\x69\x45\xac\x38\xbb\x92\x29\xc2"
    "\x84\x83\xa7\xad\x6f\xb8",
    42);

// How many of the packer's last output lines a message shows.
constexpr std::size_t kReportedLines = 12;

// Output kept for the message after a failure; older output is dropped.
constexpr std::size_t kKeptOutput = 1 << 20;

const Text kLineEnd = u"\r\n";

// The last non-blank lines of a program's output, joined by CR LF.
Text LastLines(const std::string& output, std::size_t count) {
  const std::string text = ConsoleText(output);
  std::vector<std::string_view> lines;
  std::size_t end = text.size();
  // From the back, so that a long output costs only its last lines.
  while (end > 0 && lines.size() < count) {
    const std::size_t newline = text.rfind('\n', end - 1);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    std::string_view line(text.data() + start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\n')) line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    end = newline == std::string::npos ? 0 : newline;
  }
  Text joined;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (!joined.empty()) joined += kLineEnd;
    joined += TextFromUtf8(*line);
  }
  return joined;
}

// What one side said about its trouble: its error output, or its ordinary
// output when it wrote nothing to the error output.
Text SideReport(const PackerSide& side) {
  const Text errors = LastLines(side.errors, kReportedLines);
  return errors.empty() ? LastLines(side.output, kReportedLines) : errors;
}

bool EndedWith(const PackerSide& side, int code) { return side.result.exited && side.result.exitCode == code; }

bool Ran(const PackerSide& side) { return side.result.start == sys::StartOutcome::kStarted; }

// The words of each side that did not end well, the packing side's first.
Text PackerReport(const PackerRun& run) {
  const bool compressorFailed = Ran(run.compressor) && !EndedWith(run.compressor, 0);
  // A tar side that the compressor's end cut off (the pipe closed under it)
  // has nothing to say of its own but its last progress.
  const bool cutOff = compressorFailed && run.packer.result.signalled;
  Text report = EndedWith(run.packer, 0) || cutOff ? Text() : SideReport(run.packer);
  if (compressorFailed) {
    const Text words = SideReport(run.compressor);
    if (!report.empty() && !words.empty()) report += kLineEnd;
    report += words;
  }
  return report;
}

Text WithLines(Text message, const Text& lines) {
  if (!lines.empty()) message += kLineEnd + lines;
  return message;
}

bool PlaceExists(const Text& archivePath) {
  const Text folder = FolderPart(archivePath);
  return !folder.empty() && sys::GetFileAttributes(folder).readable;
}

void Keep(std::string& to, const std::string& bytes) {
  to += bytes;
  if (to.size() > kKeptOutput) to.erase(0, to.size() - kKeptOutput);
}

// 7-Zip reports its progress when asked; a template of the user's own may
// run another program or another command, which is left as it is.
bool AsksForProgress(const PackRequest& request) { return request.ZipArguments == DefaultArgumentTemplate(); }

bool IsThere(const Text& path) { return sys::FileSize(path) != -1; }

// Where the file name of a path begins: the archive's name holds no separator
// of either kind, so the last one ends its folder.
std::size_t NameStart(TextView path) {
  const std::size_t slash = LastSeparator(path, sys::SystemPathRules());
  return slash == TextView::npos ? 0 : slash + 1;
}

constexpr TextView kPartialMark = u".quillbox-";

Text HexText(std::uint64_t number) {
  Text digits;
  do {
    digits.insert(digits.begin(), u"0123456789abcdef"[number % 16]);
    number /= 16;
  } while (number != 0);
  return digits;
}

// What the packer may have left that was not there before the run. The
// chosen name is never the packer's to write: what stands there is the user's.
std::vector<Text> Leftovers(const PackerRun& run) {
  std::vector<Text> leftovers;
  if (!run.archiveExisted && !run.workPath.empty()) leftovers.push_back(run.workPath);
  if (!run.temporaryExisted && !run.workPath.empty()) leftovers.push_back(TemporaryArchivePath(run.workPath));
  return leftovers;
}

void RemoveLeftovers(const PackerRun& run) {
  for (const Text& leftover : Leftovers(run)) sys::RemoveFile(leftover);
}

// The record names only the names a killed run can have left: its hidden
// archive and 7-Zip's temporary file, never the chosen name itself.
void RecordRun(PackerRun& run) {
  run.recordPath = UnfinishedPacksRecordPath();
  if (run.recordPath.empty()) return;
  std::string lines;
  for (const Text& leftover : Leftovers(run)) {
    if (IsUnfinishedPackName(leftover)) lines += Utf8FromText(leftover) + "\n";
  }
  if (lines.empty() || !sys::ReplacePrivateFile(run.recordPath, lines)) run.recordPath.clear();
}

void ForgetRun(PackerRun& run) {
  if (!run.recordPath.empty()) sys::RemoveFile(run.recordPath);
  run.recordPath.clear();
}

// 7-Zip's count of what it added: "Add new data to archive: 0 files, 0 bytes"
// when every item was missing or unreadable (a folder counts as something).
// The archive it then leaves holds nothing of what was chosen.
bool NothingAdded(const std::string& output) {
  const std::string text = ConsoleText(output);
  const std::string marker = "Add new data to archive: ";
  const std::size_t at = text.rfind(marker);
  return at != std::string::npos && text.compare(at + marker.size(), 16, "0 files, 0 bytes") == 0;
}

// A new archive takes its chosen name only once it is whole and on the disk.
JobResult Commit(PackerRun& run, JobResult result) {
  if (run.workPath != run.archivePath && IsThere(run.workPath) && !sys::CommitFile(run.workPath, run.archivePath)) {
    RemoveLeftovers(run);
    result.ok = false;
    result.warning.clear();
    // Another program put a file of that name there while 7-Zip packed: it stays.
    result.message = Tr("Cannot create zip file") + kLineEnd +
                     (IsThere(run.archivePath)
                          ? FormatText(Tr("A file named %s appeared in the place while packing: choose another name."),
                                       {FilePart(run.archivePath)})
                          : CannotCreateWords(run.archivePath));
  }
  ForgetRun(run);
  return result;
}

// The compressor's type switch for a compressed tar.
Text CompressorType(ArchiveForm form) {
  if (form == ArchiveForm::kTarGz) return u"-tgzip";
  if (form == ArchiveForm::kTarXz) return u"-txz";
  return u"-tbzip2";
}

// The default template's way with wildcards holds for tar runs too.
Text TarTemplate() {
  Text words = u"a -ttar";
  if (DefaultArgumentTemplate().find(u"-spd") != Text::npos) words += u" -spd";
  return words;
}

// `workPath`: where the packer writes the archive (see PackerRun).
sys::RunRequest HiddenRun(const PackRequest& request, const Text& workPath, std::vector<Text> arguments) {
  sys::RunRequest command;
  command.program = request.ZipCommand;
  command.arguments = std::move(arguments);
  command.workingFolder = request.startFolder;
  // The template names the archive as %zipfile%; the value travels with the run.
  command.variables = {{u"zipfile", workPath}};
  return command;
}

// Takes a side's news; true once it has ended.
bool FollowSide(PackerSide& side, ProgressReader* progress, bool progressOnErrors) {
  if (side.ended) return true;
  const sys::ProcessNews news = sys::TakeProcessNews(side.process);
  if (progress != nullptr) ReadProgress(*progress, progressOnErrors ? news.errors : news.output);
  Keep(side.output, news.output);
  Keep(side.errors, news.errors);
  if (news.ended) {
    side.ended = true;
    side.result = news.result;
    sys::ReleaseProcess(side.process);
    side.process = 0;
  }
  return side.ended;
}

void StopSide(PackerSide& side) {
  if (side.process != 0) {
    sys::StopProcess(side.process);
    sys::ReleaseProcess(side.process);
    side.process = 0;
  }
  side.ended = true;
}

}  // namespace

TarArguments TarArgumentsFor(const Text& archivePath, const Text& packingListPath) {
  TarArguments arguments;
  const ArchiveForm form = FormOfName(archivePath);
  if (!IsTar(form)) return arguments;
  arguments.packer = SplitCommandLine(TarTemplate());
  if (form == ArchiveForm::kTar) {
    arguments.packer.push_back(u"-bsp1");
    arguments.packer.push_back(archivePath);
  } else {
    // The tar goes to the standard output, so the progress goes to the error output.
    for (const char16_t* word : {u"-so", u"-an", u"-bsp2"}) arguments.packer.push_back(word);
    arguments.compressor = {u"a", u"-si", CompressorType(form), archivePath};
  }
  arguments.packer.push_back(u"@" + packingListPath);
  return arguments;
}

sys::ProcessId WatchedProcess(const PackerRun& run) {
  return run.packer.process != 0 ? run.packer.process : run.compressor.process;
}

std::string_view EmptyArchiveRecord(TextView path) {
  switch (FormOfName(path)) {
    case ArchiveForm::k7z: return kEmpty7zRecord;
    case ArchiveForm::kTar: return kEmptyTar;
    case ArchiveForm::kTarGz: return kEmptyTarGz;
    case ArchiveForm::kTarXz: return kEmptyTarXz;
    case ArchiveForm::kTarBz2: return kEmptyTarBz2;
    default: return kEmptyZipRecord;
  }
}

Text CannotAddToCompressedTar(const Text& archivePath) {
  return FormatText(Tr("Cannot add to %s"), {FilePart(archivePath)}) + kLineEnd +
         Tr("7-Zip cannot add to a compressed tar archive: choose a new name.");
}

Text TemporaryArchivePath(const Text& archivePath) { return archivePath + u".tmp"; }

// The mark leads the name, so that the name's whole extension (".tar.gz"
// too) stays at its end.
Text PartialArchivePath(const Text& archivePath, std::int64_t token) {
  const std::size_t nameStart = NameStart(archivePath);
  return archivePath.substr(0, nameStart) + Text(kPartialMark) + HexText(static_cast<std::uint64_t>(token)) + u"-" +
         archivePath.substr(nameStart);
}

bool IsUnfinishedPackName(TextView path) {
  const TextView name = path.substr(NameStart(path));
  if (name.size() > 4 && name.substr(name.size() - 4) == u".tmp") return true;
  return name.substr(0, kPartialMark.size()) == kPartialMark;
}

Text UnfinishedPacksRecordPath() {
  const Text folder = sys::PrivateFolder();
  return folder.empty() ? Text() : folder + u"UnfinishedPacks.txt";
}

void RemoveUnfinishedPacks() {
  const Text record = UnfinishedPacksRecordPath();
  if (record.empty()) return;
  const sys::FileRead read = sys::ReadWholeFile(record);
  if (read.status != sys::ReadStatus::kOk) return;
  std::size_t start = 0;
  while (start < read.bytes.size()) {
    std::size_t end = read.bytes.find('\n', start);
    if (end == std::string::npos) end = read.bytes.size();
    const Text path = TextFromUtf8(std::string_view(read.bytes).substr(start, end - start));
    // Only a file of one of those names: a folder or anything else is left.
    if (IsUnfinishedPackName(path) && sys::FileSize(path) >= 0) sys::RemoveFile(path);
    start = end + 1;
  }
  sys::RemoveFile(record);
}

JobResult RunPacker(const PackRequest& request, PackerRun& run) {
  JobResult result;
  run = PackerRun();
  if (sys::FileSize(request.ZipCommand) <= 0) {
    // The value is the system's advice on installing 7-Zip, a sentence of its own.
    result.message =
        Tr("Command line packer not defined") + kLineEnd +
        FormatText(Tr("7-Zip was not found. %s Or locate 7z.exe in the settings."), {sys::PackerInstallAdvice()});
    result.details = request.ZipCommand;
    result.offerLocate = true;
    return result;
  }
  // Packing whatever an earlier start left at the list path would pack the wrong files.
  if (!request.packingListWritten) {
    // Without a private folder there is no list path to name: the folder that
    // was refused is named, and why.
    Text where = request.packingListPath;
    if (where.empty()) where = NoPrivateFolderMessage(sys::CheckPrivateFolder());
    if (where.empty()) where = Tr("No private folder for temporary files");
    result.message = Tr("Cannot write packing list") + kLineEnd + where;
    return result;
  }
  const ArchiveForm form = FormOfName(request.archivePath);
  if (IsCompressedTar(form) && IsThere(request.archivePath)) {
    result.message = CannotAddToCompressedTar(request.archivePath);
    return result;
  }
  if (IsTar(form) && !request.options.password.empty()) {
    result.message = Tr("A tar archive cannot be encrypted") + kLineEnd +
                     Tr("Name the archive .7z or .zip to protect it with the password, or remove the password.");
    return result;
  }
  if (form == ArchiveForm::kZip && !ZipTakesPassword(request.options.password) &&
      StandingOfOptions(request.ZipCommand, request.ZipArguments, 1).password == OptionStanding::kApplies) {
    result.message = Tr("This password cannot protect a ZIP archive") + kLineEnd +
                     Tr("A ZIP archive's password may hold only the letters, digits and signs of ASCII: "
                        "name the archive .7z to use this one, or choose another.");
    return result;
  }
  run.archivePath = request.archivePath;
  run.archiveExisted = IsThere(request.archivePath);
  run.workPath =
      run.archiveExisted ? request.archivePath : PartialArchivePath(request.archivePath, sys::MonotonicMilliseconds());

  sys::RunRequest command;
  sys::RunRequest compressor;
  Text argumentTemplate = request.ZipArguments;
  if (IsTar(form)) {
    // Tar runs take fixed arguments: the template is the ZIP and 7z one.
    TarArguments tar = TarArgumentsFor(run.workPath, request.packingListPath);
    command = HiddenRun(request, run.workPath, std::move(tar.packer));
    compressor = HiddenRun(request, run.workPath, std::move(tar.compressor));
    argumentTemplate = TarTemplate();
    run.reportsProgress = true;
    run.progressOnErrors = IsCompressedTar(form);
    // A tar is never encrypted; only its compressor has a level.
    if (IsCompressedTar(form) && request.options.level != kNormalLevel) {
      compressor.leadingArguments.push_back(u"-mx" + DecimalText(request.options.level));
    }
  } else {
    command = HiddenRun(request, run.workPath, {});
    command.parameters = request.ZipArguments;
    command.expandEnvironment = true;
    run.reportsProgress = AsksForProgress(request);
    // Progress on the standard output, where it is read; the command line the
    // settings panel shows is the user's and stays as it is.
    if (run.reportsProgress) command.leadingArguments = {u"-bsp1"};
    // The options come before the template's own arguments, like -bsp1; one
    // the template already sets is the template's.
    if (StandingOfOptions(request.ZipCommand, request.ZipArguments, 1).level != OptionStanding::kOtherPacker) {
      for (Text& option : OptionSwitches(request.options, request.archivePath, request.ZipArguments)) {
        command.leadingArguments.push_back(std::move(option));
      }
    }
  }
  const Text tooLong = AddLiteralArguments(argumentTemplate, request.wildcardItems, request.unlistedItems, command);
  if (!tooLong.empty()) {
    result.message = tooLong;
    return result;
  }

  run.ZipCommand = request.ZipCommand;
  run.temporaryExisted = IsThere(TemporaryArchivePath(run.workPath));
  RecordRun(run);
  bool started = false;
  if (IsCompressedTar(form)) {
    started = sys::StartWatchedPipeline(command, compressor, run.packer.process, run.compressor.process);
    run.compressor.ended = !started;
  } else {
    // The password only now, and only on 7-Zip's standard input; the copy is gone once it is there.
    if (StandingOfOptions(request.ZipCommand, request.ZipArguments, 1).password == OptionStanding::kApplies) {
      command.secretInput = PasswordInput(request.options, request.ZipArguments, run.archiveExisted);
    }
    run.packer.process = sys::StartWatchedProgram(command);
    WipeText(command.secretInput);
    started = run.packer.process != 0;
  }
  if (!started) {
    ForgetRun(run);
    result.message = Tr("Zip command failed") + kLineEnd +
                     FormatText(Tr("The file %s cannot be run: locate 7z.exe in the settings."), {request.ZipCommand});
    result.details = request.ZipCommand;
    result.offerLocate = true;
    return result;
  }
  run.packer.ended = false;
  run.ended = false;
  result.ok = true;
  return result;
}

bool FollowPacker(PackerRun& run) {
  if (run.ended) return true;
  FollowSide(run.packer, run.reportsProgress ? &run.progress : nullptr, run.progressOnErrors);
  FollowSide(run.compressor, nullptr, false);
  run.ended = run.packer.ended && run.compressor.ended;
  return run.ended;
}

JobResult FinishPacker(PackerRun& run) {
  JobResult result;
  // The compressor of a tar writes the archive: when it failed, its words say why.
  const bool compressorFailed = Ran(run.compressor) && !EndedWith(run.compressor, 0);
  const PackerSide& told = compressorFailed ? run.compressor : run.packer;
  // 7-Zip ends with 1 when it packed what it could but had to skip some
  // items; when it made no archive at all, or one it added nothing to,
  // nothing was packed.
  const bool archiveMade = sys::FileSize(run.workPath) > 0 && !NothingAdded(told.output);
  const PackerReading reading =
      ReadPackerEnd(told.result, told.output, told.errors, archiveMade, PlaceExists(run.archivePath));
  if (reading.outcome == PackerOutcome::kPacked) {
    result.ok = true;
    return Commit(run, result);
  }
  result.details = WithLines(run.ZipCommand, PackerReport(run));
  if (reading.outcome == PackerOutcome::kItemsLeftOut && !compressorFailed) {
    result.ok = true;
    result.warning = Tr("Zip command finished with warnings") + kLineEnd + PlainWords(reading, run.archivePath);
    return Commit(run, result);
  }
  result.message = Tr("Zip command failed") + kLineEnd + PlainWords(reading, run.archivePath);
  RemoveLeftovers(run);
  ForgetRun(run);
  return result;
}

JobResult CancelPacker(PackerRun& run) {
  // The tar side first, so that the compressor is not left reading a cut tar.
  StopSide(run.packer);
  StopSide(run.compressor);
  run.ended = true;
  RemoveLeftovers(run);
  ForgetRun(run);
  JobResult result;
  result.message = Tr(kPackingCancelled);
  return result;
}

JobResult CreateOrOpenArchive(const Text& path, const Text& viewerCommand, bool showInFileManager) {
  JobResult result;
  const bool existed = IsThere(path);
  if (!sys::FillFileIfEmpty(path, EmptyArchiveRecord(path))) {
    // A full disk leaves an empty or cut record: no archive of ours stays.
    if (!existed) sys::RemoveFile(path);
    result.message = Tr("Cannot create zip file") + kLineEnd + CannotCreateWords(path);
    return result;
  }
  // "Canot" as users have always read it (and searched for it): kept so.
  const Text cannotOpen = Tr("Canot open packer user interface") + kLineEnd +
                          Tr("The archive is made, but the program to open it with could not be started: "
                             "choose another in the settings.");
  if (showInFileManager) {
    if (sys::ShowInFileManager(path) != sys::StartOutcome::kStarted) {
      result.message = cannotOpen;
      return result;
    }
    result.ok = true;
    return result;
  }
  sys::RunRequest request;
  if (viewerCommand.empty()) {
    // An archive is no program: the runner hands it to the default application,
    // and never runs a file that only poses as an archive.
    request.program = path;
    request.document = true;
  } else {
    request.program = viewerCommand;
    request.arguments = {path};
  }
  if (!sys::RunProgram(request).started()) {
    result.message = cannotOpen;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace quillbox
