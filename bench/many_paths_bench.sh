#!/usr/bin/env bash
# Start-up with many paths, in pairs: Quillbox started on 100,000 relative
# paths against the same program on 2, exec to the first mapped window, and
# the peak resident memory 500 ms after the map. The paths need not exist:
# start-up only writes them into the packing list. Then the floor: a bare
# Xlib window started with the same paths against it with 2, which is what
# the system charges for handing a new process that many arguments (and the
# memory they take in it) before any program code runs; the paths' cost
# above the floor is the difference of the two pairs' medians of
# differences. Reports; checks nothing.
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
cp "$out/last-pairs.txt" "$out/many-paths-pairs.txt"
echo "The floor: a bare Xlib window on the same $count paths against it on 2, $rounds pairs:"
pairs "$rounds" 500 "bare window, $count paths" "bare window, 2 paths" "" "" \
  -- "$out/bare_window" "${many[@]}" -- "$out/bare_window" "${many[0]}" "${many[1]}"

# What the paths cost each, in milliseconds: the median of the pairs'
# differences (many paths minus 2), and Quillbox's above the floor's.
extra_ms() {
  awk 'function at(q,    x, low) { x = 1 + (n - 1) * q; low = int(x); return low >= n ? d[n] : d[low] + (x - low) * (d[low + 1] - d[low]) }
       $1 != "nan" && $3 != "nan" {d[++n] = $1 - $3}
       END {for (i = 2; i <= n; i++) for (j = i; j > 1 && d[j - 1] > d[j]; j--) {t = d[j]; d[j] = d[j - 1]; d[j - 1] = t}
            printf "%.2f %.2f %.2f\n", at(0.25), at(0.5), at(0.75)}' "$1"
}
read -r q1 program_extra q3 < <(extra_ms "$out/many-paths-pairs.txt")
read -r f1 floor_extra f3 < <(extra_ms "$out/last-pairs.txt")
echo "The $count paths' cost in each pair, ms: Quillbox $program_extra (quartiles $q1-$q3), the floor $floor_extra (quartiles $f1-$f3)"
awk -v p="$program_extra" -v f="$floor_extra" 'BEGIN {printf "Above the floor: %.1f ms   goal: <= 2 ms\n", p - f}'
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
