#include "archive/packer_run.h"

#include <string>
#include <vector>

#include "archive/literal_items.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "text/file_names.h"
#include "window/archive_names.h"
#include "window/viewer_choice.h"

namespace quillbox {
namespace {

// The end-of-central-directory record of a ZIP archive with no entries.
constexpr std::string_view kEmptyZipRecord("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// How many of the packer's last output lines a message shows.
constexpr std::size_t kReportedLines = 12;

const Text kLineEnd = u"\r\n";

// The last non-blank lines of a program's output, joined by CR LF.
Text LastLines(const std::string& output, std::size_t count) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  Text text;
  const std::size_t first = lines.size() > count ? lines.size() - count : 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (!text.empty()) text += kLineEnd;
    text += TextFromUtf8(lines[i]);
  }
  return text;
}

// What the packer said about its trouble: its error output, or its ordinary
// output when it wrote nothing to the error output.
Text PackerReport(const sys::RunResult& run) {
  const Text errors = LastLines(run.errors, kReportedLines);
  return errors.empty() ? LastLines(run.output, kReportedLines) : errors;
}

Text WithLines(Text message, const Text& lines) {
  if (!lines.empty()) message += kLineEnd + lines;
  return message;
}

}  // namespace

void PerformAction(Program& program) {
  ApplyViewerCommand(program);
  Text folder = program.places.CurrentPlace;
  if (folder.empty() || folder.back() != sys::PathSeparator()) folder += sys::PathSeparator();
  toolkit::FocusGadget(NameField);
  const Text name = TrimSpaces(toolkit::GadgetText(NameField));
  if (!IsUsableArchiveName(name)) {
    toolkit::Beep(toolkit::BeepKind::kDefault);
    return;
  }
  const Text path = folder + name;
  int ok = 1;
  if (program.archive.PackCount > 0) ok = RunPacker(program, path);
  if (ok != 0) CreateOrOpenArchive(program, path);
  if (program.archive.StatusMessage.empty()) {
    program.frame.QuitReason = kQuitAfterAction;
  } else {
    toolkit::WarningMessage(program.archive.StatusMessage, u"Quillbox");
  }
}

int RunPacker(Program& program, const Text& path) {
  ArchiveState& archive = program.archive;
  archive.StatusMessage.clear();
  if (sys::FileSize(archive.ZipCommand) <= 0) {
    archive.StatusMessage = u"Command line packer not defined";
    return 0;
  }
  // Packing whatever an earlier start left at the list path would pack the wrong files.
  if (!archive.packingListWritten) {
    // Without a private folder there is no path to name, only the reason.
    const Text where = archive.packingListPath.empty() ? Text(u"No private folder for temporary files")
                                                       : archive.packingListPath;
    archive.StatusMessage = u"Cannot write packing list" + kLineEnd + where;
    return 0;
  }
  sys::SetEnvironment(u"zipfile", path);

  sys::RunRequest request;
  request.program = archive.ZipCommand;
  request.parameters = archive.ZipArguments;
  request.expandEnvironment = true;
  // Paths given relative to where the user started the program (a shell's
  // "quillbox notes.txt") are found from there.
  request.workingFolder = program.frame.StartDirectory;
  request.wait = true;
  request.hide = true;
  archive.StatusMessage = AddLiteralArguments(archive, request);
  if (!archive.StatusMessage.empty()) return 0;
  const sys::RunResult run = sys::RunProgram(request);

  const Text failed = u"Zip command failed" + kLineEnd + archive.ZipCommand;
  if (!run.started) {
    archive.StatusMessage = failed;
    return 0;
  }
  // 7-Zip ends with 1 when it packed what it could but had to skip some items.
  if (run.exited && run.exitCode == 1) {
    toolkit::WarningMessage(WithLines(u"Zip command finished with warnings", PackerReport(run)), u"Quillbox");
    return 1;
  }
  if (!run.exited || run.exitCode != 0) {
    archive.StatusMessage = WithLines(failed, PackerReport(run));
    return 0;
  }
  return 1;
}

int CreateOrOpenArchive(Program& program, const Text& path) {
  ArchiveState& archive = program.archive;
  archive.StatusMessage.clear();
  if (!sys::FillFileIfEmpty(path, kEmptyZipRecord)) {
    archive.StatusMessage = u"Cannot create zip file";
    return 0;
  }
  sys::RunRequest request;
  if (program.viewer.ViewerCommand.empty()) {
    // An archive is no program: the runner hands it to the default application,
    // and never runs a file that only poses as an archive.
    request.program = path;
    request.document = true;
  } else {
    request.program = program.viewer.ViewerCommand;
    request.arguments = {path};
  }
  if (!sys::RunProgram(request).started) {
    archive.StatusMessage = u"Canot open packer user interface";
    return 0;
  }
  return 1;
}

}  // namespace quillbox
