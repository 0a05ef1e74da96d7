#!/usr/bin/env bash
# A later start handing one file to the running window, in pairs: Quillbox
# started with the file, exec to exit 0, against a bare client (part of this
# benchmark, bench/hand_over_timer.c) that connects to the window's socket,
# sends the same request and reads the answer: what the socket itself costs.
# Twice in a row, with the load average before each run. Then where the time
# goes: the same program's bare exec (--version, which prints and ends
# before any hand-over or display) against the same bare client, so that
# what the hand-over adds stands apart from what loading the program costs.
# Reports; checks nothing.
#   bash bench/hand_over_bench.sh [ROUNDS]     (default 60)
#   QUILLBOX=/path/to/quillbox bash bench/hand_over_bench.sh   measures that build
set -euo pipefail
rounds=${1:-60}
source "$(dirname "$0")/startup_session.sh"
cc -O2 -Wall -Wextra -Werror -o "$out/hand_over_timer" "$here/hand_over_timer.c"

# The running window, started with the same file: a later start's request
# then adds nothing, and the window's answer costs the same for both sides.
"$quillbox" "$scratch/file.txt" >/dev/null 2>&1 &
window_pid=$!
trap 'kill "$window_pid" 2>/dev/null; stop_x_session; rm -rf "$scratch"' EXIT
if ! quillbox_window >/dev/null; then echo "the window did not open" >&2; exit 1; fi
socket="$XDG_RUNTIME_DIR/quillbox-$DISPLAY/Quillbox.socket"
[ -S "$socket" ] || { echo "no socket at $socket" >&2; exit 1; }

for run in 1 2; do
  echo "Run $run: a later start handing over 1 file (exec to exit 0) against the bare client, $rounds pairs; load average $(cut -d' ' -f1-3 /proc/loadavg):"
  "$out/hand_over_timer" 3 "$socket" "$scratch/file.txt" -- "$quillbox" "$scratch/file.txt" >/dev/null
  "$out/hand_over_timer" "$rounds" "$socket" "$scratch/file.txt" -- "$quillbox" "$scratch/file.txt" |
    tee "$out/hand-over-pairs-$run.txt" |
    awk -f "$here/pairs.awk" -v width=1 -v a="later start" -v b="bare client" -v goal="<= 2"
done
echo "The program's own floor: quillbox --version (exec, load, print, exit) against the bare client, $rounds pairs; load average $(cut -d' ' -f1-3 /proc/loadavg):"
"$out/hand_over_timer" "$rounds" "$socket" "$scratch/file.txt" -- "$quillbox" --version |
  awk -f "$here/pairs.awk" -v width=1 -v a="quillbox --version" -v b="bare client"
