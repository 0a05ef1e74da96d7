#include "window/archive_action.h"

#include "archive/archive_names.h"
#include "platform/system.h"
#include "platform/toolkit.h"
#include "text/file_names.h"
#include "window/viewer_choice.h"

namespace quillbox {
namespace {

// The gadgets that would change what is being packed, or where to: they rest
// while the packer runs.
constexpr int kRestingWhilePacking[] = {PlacesCombo,    PlaceButton,   KeepCheck, NameField,
                                        PickerButton,   LocatePackerButton, DefaultOption,
                                        ExplorerOption, OtherOption,   LocateViewerButton};

// The progress label is narrow: an item's name keeps its start and its end.
constexpr std::size_t kShownItemLength = 18;
// Pixels a message box character takes at most, for the width of its lines.
constexpr int kMessageCharacterWidth = 8;
constexpr std::size_t kLongestMessageLine = 100;

void ShowMessage(const Text& text) {
  toolkit::WarningMessage(ReadableMessage(text, toolkit::PrimaryScreenSize().width), u"Quillbox");
}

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
  toolkit::SetGadgetText(ActionButton, u"Cancel");
  toolkit::EnableGadget(ActionButton, true);
  toolkit::FocusGadget(ActionButton);
  ShowLabel(display, u"Packing\u2026");
}

void ShowProgress(const ActionScope& scope) {
  PackingDisplay& display = scope.window.packingDisplay;
  const PackProgress& progress = scope.archive.run.progress.latest;
  if (progress.percent >= 0) {
    Text text = DecimalText(progress.percent) + u"%";
    if (!progress.item.empty()) text += u" " + ShortenInMiddle(FilePart(progress.item), kShownItemLength);
    ShowLabel(display, text);
    return;
  }
  // No word from the packer: the time it has taken shows it is still at work.
  const std::int64_t seconds = (sys::MonotonicMilliseconds() - display.startedAt) / 1000;
  ShowLabel(display, u"Packing\u2026 " + DecimalText(seconds) + u" s");
}

// Puts back what the pack changed; the label shows `label`.
void EndPackingDisplay(const ActionScope& scope, const Text& label) {
  PackingDisplay& display = scope.window.packingDisplay;
  toolkit::SetGadgetText(ActionButton, display.actionCaption);
  toolkit::EnableGadget(ActionButton, (scope.window.ActionState & 1) != 0);
  for (const auto& [gadget, enabled] : display.enabledBefore) toolkit::EnableGadget(gadget, enabled);
  ShowLabel(display, label);
  toolkit::FocusGadget(NameField);
  display = PackingDisplay();
}

void StopFollowing(ArchiveState& archive) {
  toolkit::StopWatchingProcess(archive.run.process);
  archive.packing = false;
}

ActionOutcome Failed(ArchiveState& archive, const JobResult& result) {
  archive.StatusMessage = result.message;
  ShowMessage(result.message);
  return ActionOutcome::kGoesOn;
}

ActionOutcome OpenArchive(const ActionScope& scope, const Text& path) {
  const JobResult opened = CreateOrOpenArchive(path, scope.viewer.ViewerCommand, scope.viewer.Selected == 1);
  if (!opened.ok) return Failed(scope.archive, opened);
  scope.archive.StatusMessage.clear();
  return ActionOutcome::kSucceeded;
}

}  // namespace

ActionOutcome PerformAction(const ActionScope& scope) {
  if (scope.archive.packing) return ActionOutcome::kGoesOn;
  ApplyViewerCommand(scope.viewer);
  Text folder = scope.places.CurrentPlace;
  if (folder.empty() || folder.back() != sys::PathSeparator()) folder += sys::PathSeparator();
  toolkit::FocusGadget(NameField);
  const Text name = TrimSpaces(toolkit::GadgetText(NameField));
  if (!IsUsableArchiveName(name)) {
    toolkit::Beep(toolkit::BeepKind::kDefault);
    return ActionOutcome::kGoesOn;
  }
  const Text path = folder + name;
  ArchiveState& archive = scope.archive;
  if (archive.PackCount <= 0) return OpenArchive(scope, path);

  PackRequest request;
  request.ZipCommand = archive.ZipCommand;
  request.ZipArguments = archive.ZipArguments;
  request.archivePath = path;
  request.startFolder = scope.startDirectory;
  request.packingListWritten = archive.packingListWritten;
  request.packingListPath = archive.packingListPath;
  request.unlistedItems = archive.unlistedItems;
  request.wildcardItems = archive.wildcardItems;
  const JobResult started = RunPacker(request, archive.run);
  if (!started.ok) return Failed(archive, started);
  archive.StatusMessage.clear();
  archive.packing = true;
  BeginPackingDisplay(scope);
  toolkit::WatchProcess(archive.run.process);
  return ActionOutcome::kGoesOn;
}

ActionOutcome FollowPacking(const ActionScope& scope) {
  ArchiveState& archive = scope.archive;
  if (!archive.packing) return ActionOutcome::kGoesOn;
  if (!FollowPacker(archive.run)) {
    ShowProgress(scope);
    return ActionOutcome::kGoesOn;
  }
  StopFollowing(archive);
  const JobResult packed = FinishPacker(archive.run);
  EndPackingDisplay(scope, archive.packCountLabel);
  if (!packed.ok) return Failed(archive, packed);
  if (!packed.warning.empty()) ShowMessage(packed.warning);
  return OpenArchive(scope, archive.run.archivePath);
}

void CancelPacking(const ActionScope& scope) {
  ArchiveState& archive = scope.archive;
  if (!archive.packing) return;
  StopFollowing(archive);
  const JobResult cancelled = CancelPacker(archive.run);
  archive.StatusMessage = cancelled.message;
  EndPackingDisplay(scope, cancelled.message);
}

void AbandonPacking(ArchiveState& archive) {
  if (!archive.packing) return;
  archive.packing = false;
  CancelPacker(archive.run);
}

Text ReadableMessage(const Text& text, int screenWidth) {
  std::size_t longest = kLongestMessageLine;
  if (screenWidth > 0) {
    // A margin of a quarter of the screen for the icon, the frame and the padding.
    const std::size_t fits = static_cast<std::size_t>(screenWidth * 3 / 4 / kMessageCharacterWidth);
    if (fits < longest) longest = fits < 20 ? 20 : fits;
  }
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
