#include "archive/packer_run.h"

#include <vector>

#include "archive/literal_items.h"
#include "archive/packer_command.h"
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

void RemoveLeftovers(const PackerRun& run) {
  if (!run.archiveExisted) sys::RemoveFile(run.archivePath);
  if (!run.temporaryExisted) sys::RemoveFile(TemporaryArchivePath(run.archivePath));
}

bool IsThere(const Text& path) { return sys::FileSize(path) != -1; }

}  // namespace

Text TemporaryArchivePath(const Text& archivePath) { return archivePath + u".tmp"; }

JobResult RunPacker(const PackRequest& request, PackerRun& run) {
  JobResult result;
  run = PackerRun();
  if (sys::FileSize(request.ZipCommand) <= 0) {
    result.message = u"Command line packer not defined";
    return result;
  }
  // Packing whatever an earlier start left at the list path would pack the wrong files.
  if (!request.packingListWritten) {
    // Without a private folder there is no path to name, only the reason.
    const Text where = request.packingListPath.empty() ? Text(u"No private folder for temporary files")
                                                       : request.packingListPath;
    result.message = u"Cannot write packing list" + kLineEnd + where;
    return result;
  }
  sys::SetEnvironment(u"zipfile", request.archivePath);

  sys::RunRequest command;
  command.program = request.ZipCommand;
  command.parameters = request.ZipArguments;
  command.expandEnvironment = true;
  run.reportsProgress = AsksForProgress(request);
  // Progress on the standard output, where it is read; the command line the
  // settings panel shows is the user's and stays as it is.
  if (run.reportsProgress) command.leadingArguments = {u"-bsp1"};
  // The options come before the template's own arguments, like -bsp1; one
  // the template already sets is the template's.
  const OptionsStanding standing = StandingOfOptions(request.ZipCommand, request.ZipArguments, 1);
  if (standing.level != OptionStanding::kOtherPacker) {
    for (Text& option : OptionSwitches(request.options, request.archivePath, request.ZipArguments)) {
      command.leadingArguments.push_back(std::move(option));
    }
  }
  command.workingFolder = request.startFolder;
  command.wait = true;
  command.hide = true;
  const Text tooLong = AddLiteralArguments(request.ZipArguments, request.wildcardItems, request.unlistedItems, command);
  if (!tooLong.empty()) {
    result.message = tooLong;
    return result;
  }

  run.zipCommand = request.ZipCommand;
  run.archivePath = request.archivePath;
  run.archiveExisted = IsThere(request.archivePath);
  run.temporaryExisted = IsThere(TemporaryArchivePath(request.archivePath));
  run.process = sys::StartWatchedProgram(command);
  if (run.process == 0) {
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

JobResult FinishPacker(PackerRun& run) {
  JobResult result;
  const Text failed = u"Zip command failed" + kLineEnd + run.zipCommand;
  const sys::RunResult& end = run.result;
  // 7-Zip ends with 1 when it packed what it could but had to skip some
  // items; when it made no archive at all, nothing was packed.
  if (end.exited && end.exitCode == 1 && sys::FileSize(run.archivePath) > 0) {
    result.ok = true;
    result.warning = WithLines(u"Zip command finished with warnings", PackerReport(run));
    return result;
  }
  if (end.exited && end.exitCode == 0) {
    result.ok = true;
    return result;
  }
  result.message = WithLines(failed, PackerReport(run));
  RemoveLeftovers(run);
  return result;
}

JobResult CancelPacker(PackerRun& run) {
  if (run.process != 0) {
    sys::StopProcess(run.process);
    sys::ReleaseProcess(run.process);
    run.process = 0;
  }
  run.ended = true;
  RemoveLeftovers(run);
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
