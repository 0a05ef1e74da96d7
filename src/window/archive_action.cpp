#include "window/archive_action.h"

#include "archive/archive_names.h"
#include "archive/packing_list.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "text/file_names.h"
#include "window/main_window.h"
#include "window/time_left.h"
#include "window/pack_options_row.h"
#include "window/viewer_choice.h"
#include "text/translation.h"

#include <algorithm>

namespace quillbox {
namespace {

// The gadgets that would change what is being packed, or where to: they rest
// while the packer runs.
constexpr int kRestingWhilePacking[] = {PlacesCombo,  PlaceButton,        KeepCheck,       NameField,
                                        PickerButton, LocatePackerButton, DefaultOption,   ExplorerOption,
                                        OtherOption,  LocateViewerButton, OnePerItemCheck, ItemsFolderCheck,
                                        LevelList,    PasswordButton};

// The progress label is narrow: an item's name keeps its start and its end.
constexpr std::size_t kShownItemLength = 18;
// Pixels a message box character takes at most, for the width of its lines.
constexpr int kMessageCharacterWidth = 8;
// The cap on wide screens: 1920 pixels would allow 180 characters, but a line still stops at 100.
constexpr std::size_t kLongestMessageLine = 100;

// True when the user chose the message's offer to locate the packer.
bool ShowMessage(const Text& text, const JobResult& result) {
  const int screenWidth = toolkit::PrimaryScreenSize().width;
  return toolkit::WarningMessage(ReadableSentences(text, screenWidth), u"Quillbox",
                                 ReadableMessage(result.details, screenWidth),
                                 result.offerLocate ? Tr("Locate 7z.exe…") : Text());
}

// Progress may be reported far more often than its text changes; comparing with the text last
// shown spares the gadget needless updates.
void ShowLabel(PackingDisplay& display, const Text& text) {
  if (text == display.shown) return;
  display.shown = text;
  toolkit::SetGadgetText(PackCountLabel, text);
}

void BeginPackingDisplay(const ActionScope& scope) {
  PackingDisplay& display = scope.window.packingDisplay;
  display = PackingDisplay();
  display.actionCaption = toolkit::GadgetText(ActionButton);
  display.startedAt = sys::MonotonicMilliseconds();
  for (int gadget : kRestingWhilePacking) {
    display.enabledBefore.emplace_back(gadget, toolkit::IsGadgetEnabled(gadget));
    toolkit::EnableGadget(gadget, false);
  }
  toolkit::SetGadgetText(ActionButton, Tr("Cancel"));
  toolkit::EnableGadget(ActionButton, true);
  toolkit::FocusGadget(ActionButton);
  ShowLabel(display, Tr("Packing…"));
  MakeProgressGadgets(scope.window);
  toolkit::SetGadgetText(TimeLeftLabel, Text());
  toolkit::ShowGadget(ProgressBar, true);
  toolkit::ShowGadget(TimeLeftLabel, true);
}

// The bar and the taskbar entry at `percent` of the whole job, or moving.
void ShowBar(PackingDisplay& display, int percent) {
  if (percent == display.barShown && percent != toolkit::kMovingProgress) return;
  display.barShown = percent;
  toolkit::SetProgress(ProgressBar, percent);
  if (percent == toolkit::kMovingProgress) {
    toolkit::ShowTaskbarProgress(toolkit::TaskbarProgress::kMoving, 0);
  } else {
    toolkit::ShowTaskbarProgress(toolkit::TaskbarProgress::kNormal, percent);
  }
}

void ShowTimeLeft(PackingDisplay& display, const Text& text) {
  if (text == display.timeLeftShown) return;
  display.timeLeftShown = text;
  toolkit::SetGadgetText(TimeLeftLabel, text);
}

void ShowProgress(const ActionScope& scope) {
  PackingDisplay& display = scope.window.packingDisplay;
  const PackJob& job = scope.archive.job;
  const PackProgress& progress = scope.archive.run.progress.latest;
  // One archive per item: which of them, and whose, before how far; the
  // name is shortened by what the count takes.
  Text prefix;
  if (job.perItem) {
    prefix = DecimalText(static_cast<std::int64_t>(job.current + 1)) + u"/" +
             DecimalText(static_cast<std::int64_t>(job.targets.size())) + u" " +
             ShortenInMiddle(FilePart(job.targets[job.current].itemName), kShownItemLength - 4) + u" ";
  }
  const std::int64_t now = sys::MonotonicMilliseconds();
  display.progressShownAt = now;
  const std::int64_t elapsed = now - display.startedAt;
  if (progress.percent >= 0) {
    Text text = prefix + FormatText(Tr("%d%%"), {DecimalText(progress.percent)});
    if (!job.perItem && !progress.item.empty()) {
      text += u" " + ShortenInMiddle(FilePart(progress.item), kShownItemLength);
    }
    ShowLabel(display, text);
    // The whole job's share: the archives done, and this one's part.
    const std::size_t count = job.targets.empty() ? 1 : job.targets.size();
    const int whole = static_cast<int>((job.current * 100 + static_cast<std::size_t>(progress.percent)) / count);
    ShowBar(display, whole);
    ShowTimeLeft(display, TimeLeftText(elapsed, whole));
    return;
  }
  // No word from the packer: a moving bar and the time it has taken show it
  // is still at work; 7-Zip's own first word is only a moment away.
  ShowBar(display, scope.archive.run.reportsProgress ? 0 : toolkit::kMovingProgress);
  const std::int64_t seconds = elapsed / 1000;
  // The time the pack has taken so far, in seconds.
  ShowLabel(display, prefix.empty() ? FormatText(Tr("Packing… %d s"), {DecimalText(seconds)})
                                    : prefix + FormatText(Tr("%d s"), {DecimalText(seconds)}));
}

// Puts back what the pack changed; the label shows `label`.
void EndPackingDisplay(const ActionScope& scope, const Text& label) {
  PackingDisplay& display = scope.window.packingDisplay;
  toolkit::SetGadgetText(ActionButton, display.actionCaption);
  toolkit::EnableGadget(ActionButton, ActionPossible(scope.window.ActionState));
  for (const auto& [gadget, enabled] : display.enabledBefore) toolkit::EnableGadget(gadget, enabled);
  ShowLabel(display, label);
  toolkit::ShowGadget(ProgressBar, false);
  toolkit::ShowGadget(TimeLeftLabel, false);
  toolkit::ShowTaskbarProgress(toolkit::TaskbarProgress::kNone, 0);
  toolkit::FocusGadget(NameField);
  display = PackingDisplay();
}

void StopFollowing(ArchiveState& archive) {
  toolkit::StopWatchingProcess(archive.job.watched);
  archive.job.watched = 0;
  archive.packing = false;
  // A job of one archive per item lent the list file to each archive in turn.
  if (archive.job.perItem) RestorePackingList(archive);
}

// Follows the side of the run that has news to come.
void WatchRun(ArchiveState& archive) {
  const sys::ProcessId watched = WatchedProcess(archive.run);
  if (watched == archive.job.watched) return;
  toolkit::StopWatchingProcess(archive.job.watched);
  archive.job.watched = watched;
  toolkit::WatchProcess(watched);
}

ActionOutcome Failed(ArchiveState& archive, const JobResult& result) {
  archive.StatusMessage = result.message;
  return ShowMessage(result.message, result) ? ActionOutcome::kLocatePacker : ActionOutcome::kGoesOn;
}

ActionOutcome OpenArchive(const ActionScope& scope, const Text& path) {
  const JobResult opened =
      CreateOrOpenArchive(path, scope.viewer.ViewerCommand, scope.viewer.Selected == ViewerChoice::kFileManager);
  if (!opened.ok) return Failed(scope.archive, opened);
  scope.archive.StatusMessage.clear();
  return ActionOutcome::kSucceeded;
}

}  // namespace

namespace {

Text FolderWithSeparator(const Text& place) { return WithTrailingSeparator(place, sys::SystemPathRules()); }

// The item's own name: its last part, a trailing separator left out.
Text ItemName(const Text& item) {
  const PathRules rules = sys::SystemPathRules();
  TextView name = item;
  while (name.size() > 1 && IsSeparator(name.back(), rules)) name.remove_suffix(1);
  const std::size_t separator = LastSeparator(name, rules);
  if (separator != TextView::npos) name.remove_prefix(separator + 1);
  return Text(name);
}

// One archive per item, in the order of the packing list; items that give
// the same name share their archive.
std::vector<PackTarget> TargetsPerItem(const ArchiveState& archive, const Text& folder, const Text& ending,
                                       const Text& startDirectory) {
  std::vector<PackTarget> targets;
  for (TextView parameter : archive.parameters) {
    const Text item(parameter);
    Text where = item;
    if (!startDirectory.empty() && sys::AbsolutePath(item) != item) where = FolderWithSeparator(startDirectory) + item;
    const Text name = ItemName(item);
    const bool folderItem = sys::GetFileAttributes(where).folder;
    const Text path = folder + ArchiveNameForItem(name, folderItem, ending);
    auto same =
        std::find_if(targets.begin(), targets.end(), [&](const PackTarget& t) { return t.archivePath == path; });
    if (same != targets.end()) {
      same->items.push_back(item);
      continue;
    }
    targets.push_back(PackTarget{path, {item}, name});
  }
  return targets;
}

PackRequest RequestFor(const ActionScope& scope, const PackTarget& target) {
  ArchiveState& archive = scope.archive;
  if (!target.items.empty()) WritePackingListOf(archive, target.items);
  PackRequest request;
  request.ZipCommand = archive.ZipCommand;
  request.ZipArguments = archive.ZipArguments;
  request.archivePath = target.archivePath;
  request.startFolder = scope.startDirectory;
  request.packingListWritten = archive.packingListWritten;
  request.packingListPath = archive.packingListPath;
  request.unlistedItems = archive.unlistedItems;
  request.wildcardItems = archive.wildcardItems;
  request.options = archive.options;
  return request;
}

// Starts the job's current archive.
JobResult StartTarget(const ActionScope& scope) {
  ArchiveState& archive = scope.archive;
  PackRequest request = RequestFor(scope, archive.job.targets[archive.job.current]);
  const JobResult started = RunPacker(request, archive.run);
  WipeText(request.options.password);
  if (started.ok) WatchRun(archive);
  return started;
}

// How many archives of the job were made, for the window after a stop.
Text MadeOf(const PackJob& job) {
  // Archives: how many were made of how many.
  return FormatText(Tr("%d of %d made"), {DecimalText(static_cast<std::int64_t>(job.current)),
                                          DecimalText(static_cast<std::int64_t>(job.targets.size()))});
}

// A job that ends early: a plain one as it always has, one per item with
// the count of those it made, which stay.
ActionOutcome JobFailed(const ActionScope& scope, JobResult result) {
  ArchiveState& archive = scope.archive;
  const bool perItem = archive.job.perItem;
  const Text made = MadeOf(archive.job);
  const bool packed = archive.packing;
  const int reached = std::max(scope.window.packingDisplay.barShown, 0);
  if (archive.packing) {
    StopFollowing(archive);
    EndPackingDisplay(scope, perItem ? made : ShownCountLabel(archive));
  } else if (perItem) {
    RestorePackingList(archive);
  }
  if (perItem && archive.job.current > 0) {
    result.message += u"\r\n" + FormatText(Tr("The archives made before stay: %s"), {made});
  }
  // A user who looks at the taskbar sees that the pack failed, until the message is read.
  if (packed) toolkit::ShowTaskbarProgress(toolkit::TaskbarProgress::kError, reached);
  const ActionOutcome outcome = Failed(archive, result);
  if (packed) toolkit::ShowTaskbarProgress(toolkit::TaskbarProgress::kNone, 0);
  return outcome;
}

// After the job's last archive: the archive opened, or the place shown when each item has its own.
ActionOutcome JobSucceeded(const ActionScope& scope) {
  ArchiveState& archive = scope.archive;
  if (!archive.job.perItem) return OpenArchive(scope, archive.run.archivePath);
  sys::ExploreFolder(scope.places.CurrentPlace);
  archive.StatusMessage.clear();
  return ActionOutcome::kSucceeded;
}

}  // namespace

ActionOutcome PerformAction(const ActionScope& scope) {
  if (scope.archive.packing) return ActionOutcome::kGoesOn;
  ApplyViewerCommand(scope.viewer);
  const Text folder = FolderWithSeparator(scope.places.CurrentPlace);
  toolkit::FocusGadget(NameField);
  const Text name = TrimSpaces(toolkit::GadgetText(NameField));
  ArchiveState& archive = scope.archive;
  const bool perItem = archive.onePerItem && archive.PackCount > 0;
  const bool usable = perItem ? IsAcceptableName(name) && HasArchiveExtension(name) : IsUsableArchiveName(name);
  if (!usable) {
    toolkit::Beep(toolkit::BeepKind::kDefault);
    return ActionOutcome::kGoesOn;
  }
  const Text path = folder + name;
  if (archive.PackCount <= 0) return OpenArchive(scope, path);
  // Two items 7-Zip would store under one name make it refuse the whole
  // pack: the later one is left out and the user told, before 7-Zip runs.
  const Text clashes = LeaveOutTwiceNamedItems(archive, true);
  if (!clashes.empty()) {
    toolkit::SetGadgetText(PackCountLabel, archive.packCountLabel);
    scope.window.ActionUpdatePending = 1;
    JobResult refused;
    refused.message = clashes;
    return Failed(archive, refused);
  }

  PackJob& job = archive.job;
  job = PackJob();
  job.perItem = perItem;
  if (perItem) {
    job.targets = TargetsPerItem(archive, folder, ArchiveEnding(name), scope.startDirectory);
    // 7-Zip cannot add to a compressed tar: say so before any archive is made.
    for (const PackTarget& target : job.targets) {
      if (IsCompressedTar(FormOfName(target.archivePath)) && sys::FileSize(target.archivePath) != -1) {
        JobResult refused;
        refused.message = CannotAddToCompressedTar(target.archivePath);
        return Failed(archive, refused);
      }
    }
  } else {
    job.targets.push_back(PackTarget{path, {}, Text()});
  }
  const JobResult started = StartTarget(scope);
  if (!started.ok) return JobFailed(scope, started);
  archive.StatusMessage.clear();
  archive.packing = true;
  BeginPackingDisplay(scope);
  if (perItem) ShowProgress(scope);
  return ActionOutcome::kGoesOn;
}

ActionOutcome FollowPacking(const ActionScope& scope) {
  ArchiveState& archive = scope.archive;
  if (!archive.packing) return ActionOutcome::kGoesOn;
  if (!FollowPacker(archive.run)) {
    WatchRun(archive);
    const PackingDisplay& display = scope.window.packingDisplay;
    if (display.progressShownAt < 0 ||
        sys::MonotonicMilliseconds() - display.progressShownAt >= kProgressShownEveryMilliseconds) {
      ShowProgress(scope);
    }
    return ActionOutcome::kGoesOn;
  }
  // What the packer said last, before the window moves on.
  ShowProgress(scope);
  const JobResult packed = FinishPacker(archive.run);
  if (!packed.ok) return JobFailed(scope, packed);
  if (!packed.warning.empty()) {
    // The pack waits for the user while the warning is read.
    toolkit::ShowTaskbarProgress(toolkit::TaskbarProgress::kPaused, std::max(scope.window.packingDisplay.barShown, 0));
    ShowMessage(packed.warning, packed);
  }
  PackJob& job = archive.job;
  if (job.current + 1 < job.targets.size()) {
    ++job.current;
    const JobResult started = StartTarget(scope);
    if (!started.ok) return JobFailed(scope, started);
    ShowProgress(scope);
    return ActionOutcome::kGoesOn;
  }
  job.current = job.targets.size();
  StopFollowing(archive);
  EndPackingDisplay(scope, ShownCountLabel(archive));
  return JobSucceeded(scope);
}

void CancelPacking(const ActionScope& scope) {
  ArchiveState& archive = scope.archive;
  if (!archive.packing) return;
  const bool perItem = archive.job.perItem;
  StopFollowing(archive);
  const JobResult cancelled = CancelPacker(archive.run);
  archive.StatusMessage = cancelled.message;
  // The archives finished before the cancel stay; the window says how many.
  EndPackingDisplay(scope, perItem ? FormatText(Tr("Cancelled, %s"), {MadeOf(archive.job)}) : cancelled.message);
}

void AbandonPacking(ArchiveState& archive) {
  if (!archive.packing) return;
  StopFollowing(archive);
  CancelPacker(archive.run);
}

namespace {

std::size_t LongestMessageLine(int screenWidth) {
  std::size_t longest = kLongestMessageLine;
  if (screenWidth > 0) {
    // A margin of a quarter of the screen for the icon, the frame and the padding.
    const std::size_t fits = static_cast<std::size_t>(screenWidth * 3 / 4 / kMessageCharacterWidth);
    if (fits < longest) longest = fits < 20 ? 20 : fits;
  }
  return longest;
}

}  // namespace

Text ReadableSentences(const Text& text, int screenWidth) {
  const std::size_t longest = LongestMessageLine(screenWidth);
  Text readable;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(u" \r\n", start);
    if (end == Text::npos) end = text.size();
    readable += ShortenInMiddle(TextView(text).substr(start, end - start), longest);
    if (end == text.size()) break;
    readable += text[end];
    start = end + 1;
  }
  return readable;
}

Text ReadableMessage(const Text& text, int screenWidth) {
  const std::size_t longest = LongestMessageLine(screenWidth);
  Text readable;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(u'\n', start);
    TextView line = TextView(text).substr(start, end == Text::npos ? Text::npos : end - start);
    const bool crlf = !line.empty() && line.back() == u'\r';
    if (crlf) line.remove_suffix(1);
    readable += ShortenInMiddle(line, longest);
    if (end == Text::npos) break;
    readable += crlf ? u"\r\n" : u"\n";
    start = end + 1;
  }
  return readable;
}

}  // namespace quillbox
