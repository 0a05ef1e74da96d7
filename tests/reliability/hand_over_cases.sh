# The hand-over under stress, in a virtual X server: later starts while the
# window asks the user or packs, hundreds of starts at once, and strangers'
# slow, stalled, flooding clients and a folder planted at the socket's name.
# Every later start's file must end up in an archive the windows make.
#   hand_over_cases.sh BUILD_DIR [SCREENSHOTS_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shots=${2:-}
[ -z "$shots" ] || mkdir -p "$shots"
client="$build/tests/quillbox_hand_over_client"
source "$here/../e2e-linux/x_session.sh"
scratch=$(mktemp -d)
trap 'stop_x_session; [ -n "${QUILLBOX_KEEP:-}" ] || rm -rf "$scratch"' EXIT
start_x_session || exit 1

starts=0      # later starts made, each with one file of its own (or none)
lost=0        # their files in no archive
failures=0
case_number=0

new_case() {
  case_number=$((case_number + 1))
  dir="$scratch/case$case_number"
  mkdir -p "$dir/prog" "$dir/home/Desktop" "$dir/config" "$dir/target" "$dir/files"
  mkdir -p -m 0700 "$dir/run"
  # The program is the launcher and the window program it becomes, side by side.
  cp "$build/quillbox" "$build/quillbox-window" "$dir/prog/"
  printf '#!/bin/sh\nexit 0\n' >"$dir/viewer.sh"
  chmod +x "$dir/viewer.sh"
  printf '%s\r\n' "[Viewer]" "Selected=2" "ZipViewer=$dir/viewer.sh" "[MRU]" "mru1=$dir/target/" \
    >"$dir/prog/Quillbox.ini"
  later_pids=()
  later_files=()
}

run_in() {
  HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" "$dir/prog/quillbox" "$@"
}

socket_path() { echo "$dir/run/quillbox-$DISPLAY/Quillbox.socket"; }

# Starts the window with one file; sets window_pid and window.
start_window() {
  printf 'first\n' >"$dir/files/first.txt"
  run_in "$dir/files/first.txt" "$@" >"$dir/window.txt" 2>&1 &
  window_pid=$!
  window=$(quillbox_window) || return 1
  focus_window "$window"
  sleep 0.3
}

# A later start with a file of its own, in the background.
later_start() {
  local file="$dir/files/later$1.txt"
  printf '%s\n' "$1" >"$file"
  run_in "$file" >"$dir/later$1.txt" 2>&1 &
  later_pids+=($!)
  later_files+=("later$1.txt")
  starts=$((starts + 1))
}

# Types the archive's name and presses Return.
pack_as() {
  focus_window "$(quillbox_window)"
  xdotool key ctrl+a
  xdotool type --delay 15 "$1"
  sleep 0.2
  xdotool key Return
}

# Waits (up to `seconds`) until the process has ended; false when it runs on.
ended_within() {
  local pid=$1 seconds=$2 tries
  for tries in $(seq $((seconds * 20))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

# Waits until at most one of the later starts runs: the one that became the window.
one_later_start_left() {
  local tries pid running
  for tries in $(seq 600); do
    running=0
    for pid in "${later_pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=$((running + 1)); done
    [ "$running" -le 1 ] && return 0
    sleep 0.05
  done
  return 1
}

# The message box titled exactly "Quillbox", waited for.
message_box() {
  local tries id
  for tries in $(seq 200); do
    id=$(xdotool search --onlyvisible --name '^Quillbox$' 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# Every later start must have ended with 0; each of their files that no
# archive in the target holds is counted as lost.
settle_later_starts() {
  local pid names archive file status=0
  for pid in "${later_pids[@]}"; do
    ended_within "$pid" 30 || { kill "$pid" 2>/dev/null; status=1; }
    wait "$pid" || status=1
  done
  names=""
  for archive in "$dir"/target/*.zip; do
    [ -f "$archive" ] && names+=$(7z l -ba "$archive" 2>/dev/null)$'\n'
  done
  for file in "${later_files[@]}"; do
    grep -q " $file\$" <<<"$names" || lost=$((lost + 1))
  done
  return $status
}

check_case() {
  if "$2"; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    failures=$((failures + 1))
  fi
}

# While the "finished with warnings" box is up the window is asking the user:
# later starts wait, and after OK (the archive opens, the window ends) the
# first of them becomes the window and the others hand over to it.
case_starts_during_the_warning_box() {
  new_case
  start_window "$dir/files/vanished.txt" || return 1
  pack_as one.zip
  message_box >/dev/null || return 1
  for i in $(seq 10); do later_start "$i"; done
  sleep 1
  [ -z "$shots" ] || screenshot root "$shots/warning-box-with-ten-starts-waiting.png"
  focus_window "$(message_box)"
  xdotool key Return
  ended_within "$window_pid" 10 || return 1
  # Their files are counted whether or not a window is left to pack them.
  local window_left=0
  if quillbox_window >/dev/null && one_later_start_left; then
    window_left=1
    sleep 0.3
    pack_as two.zip
  fi
  settle_later_starts && [ "$window_left" = 1 ]
}

# A start without paths while the window packs brings it forward and ends
# at once, with 0; the pack goes on, and no second window opens.
case_start_without_paths_while_packing() {
  new_case
  printf '%s\r\n' "[Command]" "ZipCommand=$dir/slow/7z" >>"$dir/prog/Quillbox.ini"
  mkdir -p "$dir/slow"
  printf '#!/bin/sh\nsleep 3\nexec 7z "$@"\n' >"$dir/slow/7z"
  chmod +x "$dir/slow/7z"
  start_window || return 1
  pack_as slow.zip
  sleep 0.5
  run_in >"$dir/bare.txt" 2>&1 &
  local bare=$!
  starts=$((starts + 1))
  ended_within "$bare" 2 || { kill "$bare"; return 1; }
  wait "$bare" || return 1
  kill -0 "$window_pid" 2>/dev/null || return 1  # still packing
  ended_within "$window_pid" 20 || return 1
  [ -f "$dir/target/slow.zip" ] && [ -z "$(xdotool search --onlyvisible --name '^Quillbox $' 2>/dev/null)" ]
}

# Many more starts at once than the X server takes clients (256): waiting
# starts hold no connection to it, so every one hands its file over.
case_three_hundred_starts_at_once() {
  new_case
  start_window || return 1
  for i in $(seq 300); do later_start "$i"; done
  local pid
  for pid in "${later_pids[@]}"; do ended_within "$pid" 60 || break; done
  pack_as many.zip
  ended_within "$window_pid" 60 || return 1
  settle_later_starts
}

# Strangers of the same user: a trickle of one byte each 1.5 s, a thousand
# silent connections, 100 MB of one path. The window goes on serving later
# starts and the user, refuses the flood, and does not grow with it.
case_strangers_hold_up_nothing() {
  new_case
  start_window || return 1
  local socket
  socket=$(socket_path)
  "$client" "$socket" trickle 1500 8 >"$dir/trickle.txt" &
  local trickle=$!
  sleep 1
  later_start 1
  ended_within "${later_pids[0]}" 5 || return 1
  "$client" "$socket" stall 1000 15 >"$dir/stall.txt" &
  local stall=$!
  sleep 1
  later_start 2
  ended_within "${later_pids[1]}" 10 || return 1
  local before after
  before=$(awk '/^VmRSS/ { print $2 }' "/proc/$window_pid/status")
  "$client" "$socket" flood 100000000 >"$dir/flood.txt" || return 1
  after=$(awk '/^VmRSS/ { print $2 }' "/proc/$window_pid/status")
  grep -q '^answer R' "$dir/flood.txt" || { cat "$dir/flood.txt" >&2; return 1; }
  [ $((after - before)) -lt 65536 ] || { echo "the window grew by $((after - before)) kB" >&2; return 1; }
  wait "$trickle"
  grep -Eq '^dropped after [0-3]$' "$dir/trickle.txt" || { cat "$dir/trickle.txt" >&2; return 1; }
  kill "$stall" 2>/dev/null
  wait "$stall" 2>/dev/null
  pack_as strangers.zip
  ended_within "$window_pid" 20 || return 1
  settle_later_starts
}

# A folder planted at the socket's name: the window listens at its abstract
# name instead, and a later start still reaches it at once.
case_folder_at_the_sockets_name() {
  new_case
  mkdir -p -m 0700 "$dir/run/quillbox-$DISPLAY"
  mkdir -p "$(socket_path)"
  start_window || return 1
  later_start 1
  ended_within "${later_pids[0]}" 5 || return 1
  pack_as planted.zip
  ended_within "$window_pid" 20 || return 1
  settle_later_starts
}

[ -z "${QUILLBOX_CASE:-}" ] || [ "$QUILLBOX_CASE" = case_starts_during_the_warning_box ] && check_case "a later start waits while the warning box is up, then packs its file" case_starts_during_the_warning_box
[ -z "${QUILLBOX_CASE:-}" ] || [ "$QUILLBOX_CASE" = case_start_without_paths_while_packing ] && check_case "a start without paths while packing raises the window and ends with 0" case_start_without_paths_while_packing
[ -z "${QUILLBOX_CASE:-}" ] || [ "$QUILLBOX_CASE" = case_three_hundred_starts_at_once ] && check_case "three hundred starts at once all hand their files over" case_three_hundred_starts_at_once
[ -z "${QUILLBOX_CASE:-}" ] || [ "$QUILLBOX_CASE" = case_strangers_hold_up_nothing ] && check_case "a trickle, a thousand stalled connections and a flood hold up nothing" case_strangers_hold_up_nothing
[ -z "${QUILLBOX_CASE:-}" ] || [ "$QUILLBOX_CASE" = case_folder_at_the_sockets_name ] && check_case "a folder at the socket's name leaves the hand-over working" case_folder_at_the_sockets_name

echo "hand-over: $starts later starts, $lost files lost, $failures cases failed"
[ "$failures" -eq 0 ] && [ "$lost" -eq 0 ]
