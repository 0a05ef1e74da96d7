// The action as the user sees it: the name checked, the packer started with
// the action button turned into Cancel and its progress in place of the
// packing-list count, then the archive opened or the reason for a failure shown.
#pragma once

#include "archive/archive_state.h"
#include "text/text.h"
#include "window/window_state.h"

namespace quillbox {

// Everything the action reads or changes.
struct ActionScope {
  WindowState& window;
  const PlacesState& places;
  ViewerState& viewer;
  ArchiveState& archive;
  const Text& startDirectory;
};

// kLocatePacker: the action failed for want of a packer, and the user chose
// to locate one from its message.
enum class ActionOutcome { kGoesOn, kSucceeded, kLocatePacker };

// The progress on show changes at most this often while the packer runs,
// however fast it reports: each display costs a repaint, and the user reads
// no faster. What it reports in between is shown at the next chance (the
// toolkit's process tick), and the last of it always before the end. Less
// than the tick, so that every tick may show what changed.
inline constexpr int kProgressShownEveryMilliseconds = 200;

// The action command. With files to pack it only starts the packer; the
// event loop then hands each of the packer's events to FollowPacking.
ActionOutcome PerformAction(const ActionScope& scope);
// The packer's news: progress, or its end and what follows it.
ActionOutcome FollowPacking(const ActionScope& scope);
// Stops a pack under way; the window stays as it was and says so.
void CancelPacking(const ActionScope& scope);
// Stops a pack under way without a word on the window, as the program ends
// from outside (the display lost, the system asking it to end): nothing of
// the unfinished archive stays.
void AbandonPacking(ArchiveState& archive);

// The text a message box shows for `text`: each line shortened in the middle
// so that the box stays narrower than a screen `screenWidth` pixels wide.
Text ReadableMessage(const Text& text, int screenWidth);
// The same for sentences, which the box wraps at their blanks: only a word
// too long for a line (a path) is shortened.
Text ReadableSentences(const Text& text, int screenWidth);

}  // namespace quillbox
