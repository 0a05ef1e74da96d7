// System services: files, folders, environment, processes, the packer's
// installation, shell actions and text encodings of the system.
//
// One implementation per system is chosen by the build: platform/win32 and
// platform/posix. Nothing here throws; results are plain values. Paths of any
// length are kept whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/paths.h"
#include "text/text.h"

namespace quillbox::sys {

// How this system writes paths: its separator ("\" on Windows, "/" on
// POSIX), which characters divide a path, whether names may hold wildcards.
PathRules SystemPathRules();
inline char16_t PathSeparator() { return SystemPathRules().separator; }

// --- the process -----------------------------------------------------------
Text ProgramFileName();  // the full path of the running executable
Text CurrentDirectory();
bool SetCurrentDirectory(const Text& folder);
// The path made absolute against the current directory; an absolute or
// empty path is returned as it is.
Text AbsolutePath(const Text& path);
// Where the settings file lives for a program in `programFolder` (which ends
// with the separator).
Text SettingsPathFor(const Text& programFolder);

// The private per-user folder, ending with the separator: %temp% on Windows;
// on POSIX $XDG_RUNTIME_DIR when set, else $TMPDIR (or /tmp) + /quillbox-<uid>,
// created with mode 0700 and refused unless owned by the user and not a link;
// with a display (DISPLAY, else WAYLAND_DISPLAY), its folder
// quillbox-<display> inside that one, so that windows on two displays never
// share a packing list or a lock. Empty when no safe folder can be had.
Text PrivateFolder();

// Why PrivateFolder is empty: the folder that was refused and what is wrong
// with it; kNone when there is a private folder.
enum class FolderProblem { kNone, kNotNamed, kCannotCreate, kNotAFolder, kLink, kOtherOwner, kOpenToOthers };
struct PrivateFolderCheck {
  FolderProblem problem = FolderProblem::kNone;
  Text folder;        // empty with kNotNamed
  Text systemReason;  // the system's own words, with kCannotCreate
};
PrivateFolderCheck CheckPrivateFolder();

// Sleeps the calling thread.
void Pause(int milliseconds);

// --- text of the system ------------------------------------------------------
// The 8-bit ANSI code page (the system's on Windows, Windows-1252 elsewhere).
Text TextFromAnsi(std::string_view bytes);
// False in `exact` when a character had no ANSI form and was replaced.
std::string AnsiFromText(TextView text, bool* exact = nullptr);
// True where editors write UTF-8 without a mark (POSIX), so that a settings
// file in it is read as UTF-8; false on Windows, where such a file is ANSI.
bool EditorsWriteBareUtf8();
// The platform's lower-case mapping of a whole text.
Text LowerCase(TextView text);
// The form in which two file names of this system are one name: as they are
// on POSIX, whose file names tell case apart; lower-cased on Windows.
Text FileNameKey(TextView name);
// True when LowerCase(a) equals LowerCase(b); folds character by character
// and builds no text, so comparing names costs no allocation.
bool SameLowerCase(TextView a, TextView b);

// --- the user's language ---------------------------------------------------------
// Chooses the catalog of the program's texts: `language` names one ("de",
// "pt_BR") and wins over the system's choice; empty leaves the choice to the
// system (Linux: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as every GTK program;
// Windows: the user's UI languages). May be called again to change it.
void UseLanguage(const Text& language);
// The catalog the texts come from ("de"), empty when they are English.
Text CurrentLanguage();
// The text of `english` (UTF-8) in the chosen language; with `englishPlural`
// the form for `count`, with `context` the entry of that context. The English
// text (the plural one for a count other than 1) when the catalog has none.
Text LookUpTranslation(const char* context, const char* english, const char* englishPlural, std::int64_t count);

// --- environment ---------------------------------------------------------------
Text GetEnvironment(const Text& name);  // empty when not set
bool SetEnvironment(const Text& name, const Text& value);
// Replaces every %NAME% of a defined variable (names match without regard to
// case) and leaves other percent-sign text unchanged. On POSIX the name "temp"
// stands for the private per-user folder, created on first use.
Text ExpandEnvironment(const Text& text);

// --- files -------------------------------------------------------------------
// What tells one state of a file from another without reading it: the file
// itself (device and index), its size and its times of change. `known` only
// where any later change of the file is sure to show: on a local file system
// that keeps change times itself, for a file whose last change is older than
// the step of the clock those times come from, so that a change made after
// the read cannot carry the same times. Fields are compared only when known.
struct FileVersion {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since 1970
  std::int64_t changed = 0;
  bool operator==(const FileVersion&) const = default;
};

enum class ReadStatus { kOk, kMissing, kUnreadable };
struct FileRead {
  ReadStatus status = ReadStatus::kMissing;
  std::string bytes;
  // The version of what was read (unknown on Windows).
  FileVersion version;
  // ReadForUpdate only: the file is still at the version asked about and was
  // not read again (`bytes` empty).
  bool unchanged = false;
};
FileRead ReadWholeFile(const Text& path);

// Replaces the file at `path` by `bytes` without ever leaving it half
// written: the bytes go to a file beside it, are flushed, and then take its
// place in one rename (keeping the old file's attributes). Missing parent
// folders are created. Temporary files that killed saves left beside it are
// removed first. A file marked read-only (no write permission for anyone, or
// the read-only attribute), or one that cannot be opened for writing, is not
// replaced. When no file can be made beside a writable file (a folder
// without write access), the file is rewritten in place in one write, with
// `filler` repeated after `bytes` while it fits in the old length, so that a
// kill never leaves part of the old content behind the new; only a crash of
// the system during that one write can then leave it half written. False on
// any failure, the old file then unchanged.
// `lock`, when not 0, is LockForUpdate's for the same path, after
// ReadForUpdate: the replace then works in the folder the lock holds.
bool ReplaceFileAtomically(const Text& path, std::string_view bytes, std::string_view filler = {},
                           std::intptr_t lock = 0);

// An exclusive lock around a read and rewrite of the file at `path`, shared
// by every program of this user on the system (the other windows' saves):
// waits a few seconds at most. 0 when none could be had; the caller goes on
// without it. Missing folders on the way to the file are created.
std::intptr_t LockForUpdate(const Text& path);
// The file at `path` as it is now, under LockForUpdate's `lock` (or 0): as
// ReadWholeFile, except that a file still at the `known` version is not read
// again (`unchanged` set instead).
FileRead ReadForUpdate(std::intptr_t lock, const Text& path, const FileVersion& known);
void UnlockForUpdate(std::intptr_t lock);

// Creates the file anew (replacing one that exists, without following a link
// on POSIX) and writes `bytes`; when it cannot be created, an existing file is
// opened, truncated and written. False when neither worked or a write failed.
bool WriteNewFile(const Text& path, std::string_view bytes);

// Replaces a file of the program's private folder by `bytes`, in one rename
// from a file made beside it, never following a link: a link planted at
// `path` is itself replaced, what it points to stays as it was.
bool ReplacePrivateFile(const Text& path, std::string_view bytes);

// Gives a whole file its final name: its content is flushed to the disk, and
// it is renamed to `to` only when nothing stands there (nothing is ever
// replaced), so that after a crash `to` holds either nothing or all of it.
bool CommitFile(const Text& from, const Text& to);

// Opens the file for reading and writing, creating it empty when missing; when
// its length is 0 writes `bytes` at its start. False when it could be neither
// opened nor created, or the write failed.
bool FillFileIfEmpty(const Text& path, std::string_view bytes);

// Removes a file (never a folder). False when nothing was removed.
bool RemoveFile(const Text& path);

// The size of an existing file; -1 when the path is empty or nothing is there;
// -2 for a folder or a drive.
std::int64_t FileSize(const Text& path);

// What tells two names of one file from two files: device and inode on
// POSIX, volume serial and file index on Windows; of the name itself, not of
// what a link at it points to. `known` false when nothing is there.
struct FileIdentity {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const Text& path);

struct FileAttributes {
  bool readable = false;  // the attributes could be read (something is there)
  bool folder = false;
};
FileAttributes GetFileAttributes(const Text& path);

struct FolderEntry {
  Text name;
  bool folder = false;
};
// The entries of `folder` matching `pattern` ("*" any run, "?" one character,
// without regard to case), in the order the system delivers them; a separator
// is put between folder and pattern when the folder does not end with one.
// Nothing for a missing folder.
std::vector<FolderEntry> ListFolder(const Text& folder, const Text& pattern);

// --- processes ---------------------------------------------------------------
// A value of the run that its parameter text may name as %NAME% (the archive
// as "zipfile", for the packer's template). It is expanded from here, before
// the environment, and only because the template may name it for a program
// of its own (a script that reads it), the started program finds it in its
// environment too. The program's own environment is never changed.
struct TemplateVariable {
  Text name;
  Text value;
};

struct RunRequest {
  Text program;
  // Parameter text as a Windows program reads its command line. With
  // expandEnvironment its %NAME% references are expanded, from `variables`
  // first and then from the environment; on POSIX the text is split into
  // arguments first and each argument is expanded on its own, so no expanded
  // value can add or split an argument.
  Text parameters;
  bool expandEnvironment = false;
  std::vector<TemplateVariable> variables;
  // Passed before `parameters`, each as exactly one argument: switches the
  // program adds to a template the user wrote.
  std::vector<Text> leadingArguments;
  // Passed after `parameters`, each as exactly one argument.
  std::vector<Text> arguments;
  Text workingFolder;  // empty: the current directory
  // A document (the archive) for the desktop's default application: on POSIX
  // it is never started itself, even when it carries the execute permission
  // and begins like a script.
  bool document = false;
  // A watched program's standard input, in UTF-8, and then its end; empty:
  // an input that is at its end from the start. For a secret (a password):
  // it travels through a pipe only, never an argument, the environment or a
  // file, and the copies made of it on the way are overwritten.
  Text secretInput;
};

// How a start went, told apart as the requesters do: a start the user
// cancelled (the system asked them, and they said no) is not a failure.
enum class StartOutcome { kStarted, kCancelled, kFailed };

struct RunResult {
  // kStarted: a process was started, directly or by the default action;
  // kCancelled: the user declined the default action's start when asked.
  StartOutcome start = StartOutcome::kFailed;
  bool started() const { return start == StartOutcome::kStarted; }
  bool exited = false;  // it ended normally (a watched program)
  int exitCode = 0;
  bool signalled = false;  // it was killed by a signal (a watched program)
  std::string output;      // captured standard output, where it was collected
  std::string errors;      // captured error output, where it was collected
};

// Starts `program` with its parameters, shown, and does not wait for it: the
// viewer. When it cannot be started as a process (a document, such as an
// archive), it is handed to the desktop's default application for its type.
RunResult RunProgram(const RunRequest& request);

// How much more the command line of a program started with `request` can
// hold beyond its program and parameters, in the units ArgumentSize counts:
// in total, and for any one argument.
struct ArgumentRoom {
  std::size_t total = 0;
  std::size_t each = 0;
};
ArgumentRoom RoomForMoreArguments(const RunRequest& request);
// What one more argument in `arguments` takes of that room, at most.
std::size_t ArgumentSize(const Text& argument);

// The packer installed on this system, found again at every call and never
// stored. Windows: 7z.exe in the folder that the registry names (the user's
// HKCU\Software\7-ZIP "path", else HKLM\Software\7-Zip "Path", "Path64" or
// "Path32", 64-bit view first), else an existing 7-Zip\7z.exe in a Program
// Files folder. POSIX: the first of 7z, 7zz and 7za on PATH. Empty when none.
Text InstalledPackerPath();
// How a user of this system gets the packer, as one sentence: the package
// to install on POSIX, where to download it on Windows.
Text PackerInstallAdvice();

// --- watched programs ---------------------------------------------------------
// A hidden program that runs while the caller goes on serving its window: its
// output is captured and taken piecemeal, its end is seen without waiting for
// it, and it can be stopped. The toolkit's WatchProcess turns its news into
// events.
using ProcessId = int;  // 0 for none

// Starts the request's program hidden, without a console and its output
// captured. 0 when it cannot be started as a process; a document is never
// handed to a default application here.
ProcessId StartWatchedProgram(const RunRequest& request);

// Starts two hidden programs joined by a pipe: what `first` writes to its
// standard output is the standard input of `second`. Each is watched as one
// that StartWatchedProgram started, but the first's standard output is the
// pipe and not captured. False, with neither running, when either cannot be
// started.
bool StartWatchedPipeline(const RunRequest& first, const RunRequest& second, ProcessId& firstId, ProcessId& secondId);

struct ProcessNews {
  std::string output;  // written to the standard output since the last take
  std::string errors;  // written to the error output since the last take
  bool ended = false;  // it has ended and all it wrote has been taken
  RunResult result;    // how it ended, once `ended`
};
// Never blocks.
ProcessNews TakeProcessNews(ProcessId process);
// Blocks until the process has written something or ended, or until
// `milliseconds` have passed.
void WaitForProcessNews(ProcessId process, int milliseconds);
// Ends the process and every process it started: first politely where the
// system has such a request, then by force after a short grace; returns once
// they are gone (well within half a second).
void StopProcess(ProcessId process);
// Forgets an ended or stopped process and frees what the system held for it.
void ReleaseProcess(ProcessId process);
// What a toolkit waits on to hear of the process's news: file descriptors on
// POSIX, HANDLEs on Windows. A waitable may stay ready once the process has
// ended, until it is released.
std::vector<std::intptr_t> ProcessWaitables(ProcessId process);

// A steady clock for showing how long something has been going on.
std::int64_t MonotonicMilliseconds();

// --- shell ---------------------------------------------------------------------
// The folder a new user's archives go to by default, ending with the separator:
// the profile's Desktop\ on Windows ("Desktop\" when there is no profile), the
// XDG desktop folder on POSIX.
Text DefaultPlaceFolder();
// Shows the file in the file manager: Explorer on Windows; on POSIX the
// desktop's file manager over D-Bus, or else its folder opened.
StartOutcome ShowInFileManager(const Text& path);
// Opens a file-manager window on the folder; the result is not reported.
void ExploreFolder(const Text& folder);

}  // namespace quillbox::sys
