#!/usr/bin/env bash
# Start-up with many paths, in pairs: Quillbox started on 100,000 relative
# paths against the same program on 2, exec to the first mapped window, and
# the peak resident memory 500 ms after the map. The paths need not exist:
# start-up only writes them into the packing list. Then the floor: a bare
# Xlib window started with the same paths against it with 2, which is what
# the system charges for handing a new process that many arguments (and the
# memory they take in it) before any program code runs. Reports; checks nothing.
#   bash bench/many_paths_bench.sh [ROUNDS] [PATHS]     (defaults 30 and 100000)
#   QUILLBOX=/path/to/quillbox bash bench/many_paths_bench.sh   measures that build
set -euo pipefail
rounds=${1:-30}
count=${2:-100000}
source "$(dirname "$0")/startup_session.sh"

# Short names ("f/01234"), so that 100,000 of them stay within the system's
# limit for a command line (ARG_MAX, 2 MiB here, pointers included).
mapfile -t many < <(seq -f 'f/%05g' 1 "$count")
echo "Exec to first map, Quillbox on $count relative paths against Quillbox on 2, $rounds pairs:"
pairs "$rounds" 500 "$count paths" "2 paths" "<= 1.2" "" \
  -- "$quillbox" "${many[@]}" -- "$quillbox" "${many[0]}" "${many[1]}"
echo "The floor: a bare Xlib window on the same $count paths against it on 2, $rounds pairs:"
pairs "$rounds" 500 "bare window, $count paths" "bare window, 2 paths" "" "" \
  -- "$out/bare_window" "${many[@]}" -- "$out/bare_window" "${many[0]}" "${many[1]}"
