// The socket over which a later start hands its paths to the running instance
// of the same user and display. Private to the POSIX platform layers.
//
// A request is each path's bytes followed by a NUL (no path holds one), ended
// by the sender's shutdown of its writing side; the answer is one byte,
// kTakenByte or kBusyByte. Only processes of this user are talked to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace quillbox::sys::posix {

// The session display as the private folder's name carries it ("" for none).
std::string SessionDisplay();

inline constexpr char kTakenByte = 'T';
inline constexpr char kBusyByte = 'B';

// Listens at `socketPath` in the private folder (a socket left there by an
// ended holder is replaced); when the path cannot hold a socket, at the name
// of the user and display outside the file system. False when nothing could
// be bound.
bool ListenAtPath(const std::string& socketPath);
// Listens at the name of the user and display outside the file system, which
// is then the instance lock itself: false when another process has it.
enum class NameResult { kListening, kHeldByThisUser, kUnavailable };
NameResult ListenAtName();
// This process's listening socket; -1 when it has none.
int HandOverListener();
// Closes the listening socket; a later start then finds no window to hand to.
void StopListening();

// A connection to the running instance of this user and display, at its
// private folder's socket or else its name; -1 when none listens.
int ConnectToRunningInstance(const std::string& socketPath);
// Whether the process at the other end of a connected socket is this user's.
bool PeerIsThisUser(int socket);

std::string EncodeRequest(const std::vector<Text>& paths);
std::vector<Text> DecodeRequest(std::string_view bytes);
// Writes all of `bytes`; a start that went away raises no signal here.
bool SendAll(int socket, std::string_view bytes);
// Reads until the other side ends its writing; false on an error or time-out.
bool ReadToEnd(int socket, std::string& bytes);

}  // namespace quillbox::sys::posix
