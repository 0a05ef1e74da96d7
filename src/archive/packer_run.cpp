#include "archive/packer_run.h"

#include <utility>
#include <vector>

#include "archive/literal_items.h"
#include "archive/packer_command.h"
#include "archive/packing_list.h"
#include "text/file_names.h"

namespace quillbox {
namespace {

// The end-of-central-directory record of a ZIP archive with no entries.
constexpr std::string_view kEmptyZipRecord("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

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

// What the packer said about its trouble: its error output, or its ordinary
// output when it wrote nothing to the error output.
Text PackerReport(const PackerRun& run) {
  const Text errors = LastLines(run.errors, kReportedLines);
  return errors.empty() ? LastLines(run.output, kReportedLines) : errors;
}

Text WithLines(Text message, const Text& lines) {
  if (!lines.empty()) message += kLineEnd + lines;
  return message;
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
  const std::size_t slash = path.find_last_of(sys::PathSeparator() == u'\\' ? TextView(u"\\/") : TextView(u"/"));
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

// What the packer may have left that was not there before the run.
std::vector<Text> Leftovers(const PackerRun& run) {
  std::vector<Text> leftovers;
  // The chosen name is never the packer's to write: what stands there is the user's.
  if (!run.archiveExisted && !run.workPath.empty()) leftovers.push_back(run.workPath);
  if (!run.temporaryExisted) leftovers.push_back(TemporaryArchivePath(run.workPath));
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
bool NothingPacked(const std::string& output) {
  const std::string text = ConsoleText(output);
  const std::string marker = "Add new data to archive: ";
  const std::size_t at = text.rfind(marker);
  if (at == std::string::npos) return false;
  return text.compare(at + marker.size(), 16, "0 files, 0 bytes") == 0;
}

// The items 7-Zip named under "Scan WARNINGS for files and folders:", one a
// line as "name : reason".
Text UnreadableItems(const std::string& output) {
  const std::string text = ConsoleText(output);
  const std::string heading = "Scan WARNINGS for files and folders:";
  std::size_t at = text.find(heading);
  if (at == std::string::npos) return Text();
  at = text.find('\n', at);
  Text items;
  std::size_t listed = 0;
  while (at != std::string::npos && at + 1 < text.size()) {
    const std::size_t start = at + 1;
    at = text.find('\n', start);
    std::string line = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    if (line.rfind("---", 0) == 0) break;
    const std::size_t reason = line.find(" : ");
    if (reason != std::string::npos) line.resize(reason);
    if (++listed > kReportedLines) {
      items += kLineEnd + u"\u2026";
      break;
    }
    items += kLineEnd + TextFromUtf8(line);
  }
  return items;
}

}  // namespace

Text TemporaryArchivePath(const Text& archivePath) { return archivePath + u".tmp"; }

Text PartialArchivePath(const Text& archivePath, std::int64_t token) {
  const std::size_t nameStart = NameStart(archivePath);
  const TextView name = TextView(archivePath).substr(nameStart);
  const std::size_t dot = name.rfind(u'.');
  const TextView extension = dot == TextView::npos ? TextView() : name.substr(dot);
  return archivePath.substr(0, nameStart) + u"." + Text(name) + Text(kPartialMark) +
         HexText(static_cast<std::uint64_t>(token)) + Text(extension);
}

bool IsUnfinishedPackName(TextView path) {
  const TextView name = path.substr(NameStart(path));
  if (name.size() > 4 && name.substr(name.size() - 4) == u".tmp") return true;
  return name.size() > 1 && name.front() == u'.' && name.find(kPartialMark) != TextView::npos;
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
    result.message = u"Command line packer not defined";
    return result;
  }
  // Packing whatever an earlier start left at the list path would pack the wrong files.
  if (!request.packingListWritten) {
    // Without a private folder there is no list path to name: the folder that
    // was refused is named, and why.
    Text where = request.packingListPath;
    if (where.empty()) where = NoPrivateFolderMessage(sys::CheckPrivateFolder());
    if (where.empty()) where = u"No private folder for temporary files";
    result.message = u"Cannot write packing list" + kLineEnd + where;
    return result;
  }
  run.archivePath = request.archivePath;
  run.archiveExisted = IsThere(request.archivePath);
  run.workPath = run.archiveExisted ? request.archivePath
                                    : PartialArchivePath(request.archivePath, sys::MonotonicMilliseconds());
  sys::SetEnvironment(u"zipfile", run.workPath);

  sys::RunRequest command;
  command.program = request.ZipCommand;
  command.parameters = request.ZipArguments;
  command.expandEnvironment = true;
  run.reportsProgress = AsksForProgress(request);
  // Progress on the standard output, where it is read; the command line the
  // settings panel shows is the user's and stays as it is.
  if (run.reportsProgress) command.leadingArguments = {u"-bsp1"};
  command.workingFolder = request.startFolder;
  command.wait = true;
  command.hide = true;
  const Text tooLong = AddLiteralArguments(request.ZipArguments, request.wildcardItems, request.unlistedItems, command);
  if (!tooLong.empty()) {
    result.message = tooLong;
    return result;
  }

  run.zipCommand = request.ZipCommand;
  run.temporaryExisted = IsThere(TemporaryArchivePath(run.workPath));
  RecordRun(run);
  run.process = sys::StartWatchedProgram(command);
  if (run.process == 0) {
    ForgetRun(run);
    result.message = u"Zip command failed" + kLineEnd + request.ZipCommand;
    return result;
  }
  result.ok = true;
  return result;
}

bool FollowPacker(PackerRun& run) {
  if (run.ended || run.process == 0) return true;
  const sys::ProcessNews news = sys::TakeProcessNews(run.process);
  if (run.reportsProgress) ReadProgress(run.progress, news.output);
  Keep(run.output, news.output);
  Keep(run.errors, news.errors);
  if (news.ended) {
    run.ended = true;
    run.result = news.result;
    sys::ReleaseProcess(run.process);
    run.process = 0;
  }
  return run.ended;
}

namespace {

// A new archive takes its chosen name only once it is whole and on the disk.
JobResult Commit(PackerRun& run, JobResult result) {
  if (run.workPath != run.archivePath && IsThere(run.workPath) &&
      !sys::CommitFile(run.workPath, run.archivePath)) {
    RemoveLeftovers(run);
    result.ok = false;
    result.warning.clear();
    result.message = u"Cannot create zip file";
  }
  ForgetRun(run);
  return result;
}

JobResult Fail(PackerRun& run, Text message) {
  RemoveLeftovers(run);
  ForgetRun(run);
  JobResult result;
  result.message = std::move(message);
  return result;
}

}  // namespace

JobResult FinishPacker(PackerRun& run) {
  JobResult result;
  const Text failed = u"Zip command failed" + kLineEnd + run.zipCommand;
  const sys::RunResult& end = run.result;
  // 7-Zip ends with 1 when it packed what it could but had to skip some
  // items; when every item was skipped, nothing was packed, and the empty
  // archive it made is no result.
  if (end.exited && end.exitCode == 1 && NothingPacked(run.output)) {
    const Text unreadable = UnreadableItems(run.output);
    const Text nothing = u"Nothing was packed: these items could not be read";
    return Fail(run, unreadable.empty() ? WithLines(nothing, PackerReport(run)) : nothing + unreadable);
  }
  if (end.exited && end.exitCode == 1 && sys::FileSize(run.workPath) > 0) {
    result.ok = true;
    result.warning = WithLines(u"Zip command finished with warnings", PackerReport(run));
    return Commit(run, result);
  }
  if (end.exited && end.exitCode == 0) {
    result.ok = true;
    return Commit(run, result);
  }
  return Fail(run, WithLines(failed, PackerReport(run)));
}

JobResult CancelPacker(PackerRun& run) {
  if (run.process != 0) {
    sys::StopProcess(run.process);
    sys::ReleaseProcess(run.process);
    run.process = 0;
  }
  run.ended = true;
  RemoveLeftovers(run);
  ForgetRun(run);
  JobResult result;
  result.message = kPackingCancelled;
  return result;
}

JobResult CreateOrOpenArchive(const Text& path, const Text& viewerCommand, bool showInFileManager) {
  JobResult result;
  const bool existed = IsThere(path);
  if (!sys::FillFileIfEmpty(path, kEmptyZipRecord)) {
    // A full disk leaves an empty or cut record: no archive of ours stays.
    if (!existed) sys::RemoveFile(path);
    result.message = u"Cannot create zip file";
    return result;
  }
  const Text cannotOpen = u"Canot open packer user interface";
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
