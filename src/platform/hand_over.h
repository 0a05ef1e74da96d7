// The single instance and the hand-over between starts: the lock that lets
// one start per user and display (per session on Windows) become the window,
// and the way a later start gives its paths to that window.
//
// One implementation per system is chosen by the build: platform/posix (a
// Unix socket in the display's private folder, or an abstract name) and
// platform/win32 (WM_COPYDATA to the window of the program's class). The
// later start's side needs no toolkit: it runs before any display is opened.
// Nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/text.h"

namespace quillbox::sys {

// True when this process now holds the instance lock (until it ends); false
// when another start holds it. The holder listens for later starts from here
// on; they wait until the window takes them (AcceptHandOvers). Without a
// private folder on POSIX the lock is a socket name of the user's own. True
// as well when no lock can be had at all, so that the program still starts.
bool AcquireInstanceLock();

// --- the later start's side ------------------------------------------------------
enum class HandOverResult {
  kTaken,    // the running window has taken the paths (or, for none, come forward)
  kBusy,     // none took them: no window yet, or it is packing, asking the user or ending; ask again
  kRefused,  // more than kMostHandOverBytes: the window never takes them
};
// The most a request may carry: each path in UTF-8 (UTF-16 on Windows) and a
// terminating NUL. A command line holds far less, so no start of a user's
// meets it; it keeps a stranger's stream from growing the window.
inline constexpr std::size_t kMostHandOverBytes = 16u << 20;
// Sends the paths to the running window and waits for its answer; one
// attempt, without a pause.
HandOverResult HandOverToRunningWindow(const std::vector<Text>& paths);

// --- the running window's side ---------------------------------------------------
// Called on the program's thread with one later start's paths; true when
// they were taken. It may be called inside a message box or requester.
using HandOverTaker = bool (*)(void* context, const std::vector<Text>& paths);
// From now on later starts' paths go to `take`; a null `take` answers every
// start "busy" again, and StopHandOvers ends the listening.
void AcceptHandOvers(HandOverTaker take, void* context);
void StopHandOvers();
// The answer to one whole request, as both systems' serving gives it.
bool AnswerHandOver(const std::vector<Text>& paths);

// What the toolkit does for the service, between events and inside its
// modal loops:
// POSIX: it watches this one descriptor (-1: none) and calls ServeHandOvers
// whenever it is readable. Serving never blocks: each request has a deadline
// for the whole of it and a size cap, so no start, however slow or large,
// holds up the window.
std::intptr_t HandOverWaitable();
void ServeHandOvers();
// Windows: it passes each WM_COPYDATA message's data here; the result is the
// message's result (0 for a message that is not a hand-over).
std::intptr_t AnswerHandOverMessage(const void* copyData);

}  // namespace quillbox::sys
