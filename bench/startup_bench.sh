#!/usr/bin/env bash
# Start-up to a mapped window, in pairs: Quillbox on one file against a
# minimal GTK 3 window with one entry (what GTK itself costs), against
# file-roller's compress dialog (`file-roller --add FILE`, the peer), and
# against a bare Xlib window (the floor), in one virtual X server without a
# window manager. Each round starts both programs of a pair, and the figure
# is the median of the rounds' ratios; the peak resident memory is read
# 500 ms after the map. Reports; checks nothing.
#   bash bench/startup_bench.sh [ROUNDS]      (default 60; file-roller gets half)
#   QUILLBOX=/path/to/quillbox bash bench/startup_bench.sh   measures that build
set -euo pipefail
rounds=${1:-60}
# file-roller is a D-Bus application: every program runs on one session bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then exec dbus-run-session -- bash "$0" "$@"; fi
# The peer is not needed by the tests, so it is not among scripts/packages.d.
command -v file-roller >/dev/null || { echo "file-roller is not installed: apt-get install file-roller" >&2; exit 1; }
source "$(dirname "$0")/startup_session.sh"

echo "Exec to first map, Quillbox ($quillbox) against a minimal GTK 3 window, $rounds pairs:"
pairs "$rounds" 500 quillbox "minimal GTK window" "<= 1.08" "<= +3" \
  -- "$quillbox" "$scratch/file.txt" -- "$out/gtk_window"
echo "Exec to first map, Quillbox against file-roller --add FILE, $((rounds / 2)) pairs:"
pairs $((rounds / 2)) 500 quillbox "file-roller --add" "<= 0.27" "" \
  -- "$quillbox" "$scratch/file.txt" -- file-roller --add "$scratch/file.txt"
echo "Exec to first map, Quillbox against a bare Xlib window (the floor), $((rounds / 2)) pairs:"
pairs $((rounds / 2)) 500 quillbox "bare Xlib window" "" "" \
  -- "$quillbox" "$scratch/file.txt" -- "$out/bare_window"
