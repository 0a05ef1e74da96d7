#!/usr/bin/env bash
# Start-up to a mapped window: Quillbox against a bare Xlib window (the
# floor), a minimal GTK 3 window (what GTK itself costs) and file-roller's
# compress dialog (`file-roller --add FILE`, the peer), in one virtual X
# server, one run. Median of RUNS starts each (default 15), and the peak
# resident memory of each program at that point. Reports ratios; checks nothing.
#   bash bench/startup_bench.sh [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
runs=${1:-15}
# file-roller is a D-Bus application: every program runs on one session bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then exec dbus-run-session -- bash "$0" "$@"; fi
out="$root/build/bench-startup"
mkdir -p "$out"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target quillbox >/dev/null
cc -O2 -o "$out/map_timer" "$here/map_timer.c" -lX11
cc -O2 -o "$out/bare_window" "$here/bare_window.c" -lX11
# shellcheck disable=SC2046
cc -O2 -o "$out/gtk_window" "$here/gtk_window.c" $(pkg-config --cflags --libs gtk+-3.0)
# The peer is not needed by the tests, so it is not among scripts/packages.d.
command -v file-roller >/dev/null || { echo "file-roller is not installed: apt-get install file-roller" >&2; exit 1; }

source "$root/tests/e2e-linux/x_session.sh"
trap stop_x_session EXIT
start_x_session

# Quillbox as a user starts it on one file, with settings of its own.
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" && mkdir -m 0700 "$scratch/run"
printf 'to pack\n' >"$scratch/file.txt"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"

# median of column $1 of the "ms KiB" lines
median() { grep -v failed | awk -v c="$1" '{print $c}' | sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

echo "Start-up to a mapped window, median of $runs starts (Xvfb -noreset, no window manager):"
# measure LABEL KEY PROGRAM...: sets ms_KEY and kib_KEY.
measure() {
  local label=$1 key=$2
  shift 2
  # One start first, not counted, so every program finds the same warm caches.
  "$out/map_timer" 1 300 -- "$@" >/dev/null
  local results failures ms kib
  results=$("$out/map_timer" "$runs" 300 -- "$@")
  failures=$(grep -c failed <<<"$results" || true)
  ms=$(median 1 <<<"$results")
  kib=$(median 2 <<<"$results")
  printf '  %-22s %8s ms %9s KiB peak  (%d starts, %d without a window)\n' "$label" "$ms" "$kib" "$runs" "$failures"
  printf -v "ms_$key" '%s' "$ms"
  printf -v "kib_$key" '%s' "$kib"
}
measure "bare Xlib window" bare "$out/bare_window"
measure "minimal GTK 3 window" gtk "$out/gtk_window"
measure "quillbox" quillbox "$root/build/quillbox" "$scratch/file.txt"
measure "file-roller --add FILE" roller file-roller --add "$scratch/file.txt"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }'; }
echo
echo "quillbox / file-roller:          $(ratio "$ms_quillbox" "$ms_roller")   (goal: at most 0.3)"
echo "quillbox / minimal GTK window:   $(ratio "$ms_quillbox" "$ms_gtk")   (goal: at most 1.1)"
echo "quillbox / bare Xlib window:     $(ratio "$ms_quillbox" "$ms_bare")"
echo "peak memory, quillbox - minimal GTK window: $(( (kib_quillbox - kib_gtk) / 1024 )) MiB ($((kib_quillbox - kib_gtk)) KiB; goal: within 5 MB)"
