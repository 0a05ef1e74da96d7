// The packer run and the archive's creation, as a job that takes values and
// returns values: it starts the packer hidden, follows its output while the
// caller's event loop goes on, tells how it ended, and cleans up after a
// failed or stopped run. What the user sees of it is the window's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/pack_options.h"
#include "archive/packer_progress.h"
#include "platform/system.h"
#include "text/text.h"
#include "text/translation.h"

namespace quillbox {

// What one run of the packer needs.
struct PackRequest {
  Text ZipCommand;
  Text ZipArguments;
  Text archivePath;
  Text startFolder;  // paths given relative to where the program was started are found from there
  bool packingListWritten = false;
  Text packingListPath;
  // The items a line of the packing list cannot carry, passed as arguments instead.
  std::vector<Text> unlistedItems;
  bool wildcardItems = false;
  // The level and the password; the caller wipes the password once RunPacker is back.
  PackOptions options;
};

// How a step of the job went. `message` is the StatusMessage of a failure;
// `warning` is shown to the user although the step succeeded. Each begins
// with the program's long-standing first line ("Zip command failed", ...)
// and goes on with one plain sentence of cause and remedy; `details` holds
// what lies behind it (the packer's path and its own last lines), shown on
// demand. `offerLocate`: the remedy is to locate the packer.
struct JobResult {
  bool ok = false;
  Text message;
  Text warning;
  Text details;
  bool offerLocate = false;
};

// One 7-Zip process of a run.
struct PackerSide {
  sys::ProcessId process = 0;
  std::string output;  // the last of what it wrote, for the message after a failure
  std::string errors;
  bool ended = true;
  sys::RunResult result;
};

// A packer run in progress: one 7-Zip, or for a compressed tar two joined by
// a pipe, the first writing the tar and the second compressing it into the
// archive. Both are started, followed and stopped together.
struct PackerRun {
  PackerSide packer;
  PackerSide compressor;  // runs only for a compressed tar
  Text ZipCommand;
  Text archivePath;
  // Where the packer writes: a new archive under a hidden name beside it,
  // renamed to archivePath once the packer has finished well, so that the
  // chosen name never holds a partial archive; an update in place, since
  // 7-Zip keeps the old archive until its new form is whole.
  Text workPath;
  // What was there before the run: only what the packer made is removed after a failure.
  bool archiveExisted = false;
  bool temporaryExisted = false;
  // Where the run is recorded until its end, so that the next start removes
  // what a killed run left; empty without a private folder.
  Text recordPath;
  bool reportsProgress = false;   // 7-Zip was asked for its progress
  bool progressOnErrors = false;  // ... on its error output, its standard output being the tar
  ProgressReader progress;
  bool ended = true;
};

// The arguments of a tar run, fixed whatever the template: a plain tar is
// one 7-Zip run (`packer`); a compressed one is `packer` writing the tar to
// its standard output and `compressor` reading it. For another form both
// are empty. The items follow as the packing list and the literal arguments.
struct TarArguments {
  std::vector<Text> packer;
  std::vector<Text> compressor;
};
TarArguments TarArgumentsFor(const Text& archivePath, const Text& packingListPath);

// The process whose news the window waits for: the packing side while it
// runs, then the compressor.
sys::ProcessId WatchedProcess(const PackerRun& run);

// Where 7-Zip writes the new form of an archive it updates, until it replaces the old one.
Text TemporaryArchivePath(const Text& archivePath);
// Where a new archive is written until it is whole: a hidden name beside it
// that holds `token` (telling runs apart) and ends in the archive's whole
// name, so that the packer makes the same kind of archive.
Text PartialArchivePath(const Text& archivePath, std::int64_t token);
// True for a name PartialArchivePath makes, or 7-Zip's temporary name: the
// only files a record of an unfinished run may name for removal.
bool IsUnfinishedPackName(TextView path);

// The record of unfinished runs in the private folder; empty without one.
Text UnfinishedPacksRecordPath();
// Removes what runs of an earlier start left that were killed before they
// ended (recorded by that start in its private folder), and the record.
// Only files of those names that the packer made are removed: never one the
// user owns.
void RemoveUnfinishedPacks();

// Starts the packer on the packing list for the archive at request.archivePath
// (the run's variable zipfile, which the template names). ok when it runs; the caller then
// feeds FollowPacker with the packer's news until it has ended.
JobResult RunPacker(const PackRequest& request, PackerRun& run);
// Takes what the packer wrote since the last call, without waiting; true once it has ended.
bool FollowPacker(PackerRun& run);
// After the end: how the run went. A failure removes what the packer left of
// a new archive and its temporary file.
JobResult FinishPacker(PackerRun& run);
// Stops the packer and everything it started, and removes what it left of a
// new archive and its temporary file; an archive it was updating stays as it was.
// Needs no window: it serves the ends that come from outside as well.
JobResult CancelPacker(PackerRun& run);

// What a new or empty archive of this name holds: the empty 7z record for
// .7z, a valid empty tar (compressed when the name says so) for the tar
// forms, and the empty ZIP record for every other name.
std::string_view EmptyArchiveRecord(TextView path);

// Makes sure the archive exists (an empty file gets its empty record) and
// opens it with the viewer: the default application when `viewerCommand` is
// empty; with `showInFileManager` the archive is shown in the file manager
// instead. An archive file this step created is removed again when its
// record could not be written.
JobResult CreateOrOpenArchive(const Text& path, const Text& viewerCommand, bool showInFileManager);

// The words for adding to an existing compressed tar, which 7-Zip cannot do.
Text CannotAddToCompressedTar(const Text& archivePath);

// The text that says packing was cancelled.
inline constexpr const char* kPackingCancelled = Marked("Packing cancelled");  // English; shown translated

}  // namespace quillbox
