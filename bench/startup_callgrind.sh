#!/usr/bin/env bash
# Instructions executed from start to the first mapped window, under
# callgrind: Quillbox against the minimal GTK 3 window. Unlike wall times on
# a shared machine these counts repeat from run to run. Run
# bench/startup_bench.sh first (it builds the programs). Reports; checks nothing.
#   bash bench/startup_callgrind.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$root/build/bench-startup"
[ -x "$out/map_timer" ] && [ -x "$out/gtk_window" ] || { echo "run bench/startup_bench.sh first" >&2; exit 1; }
cmake --build "$root/build" --target quillbox >/dev/null

source "$root/tests/e2e-linux/x_session.sh"
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
start_x_session
mkdir -p "$scratch/home" "$scratch/config" && mkdir -m 0700 "$scratch/run"
printf 'to pack\n' >"$scratch/file.txt"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"

# count LABEL PROGRAM...: callgrind writes a profile part at each XMapWindow
# (GTK maps the children first, the top-level last); the parts up to the
# last one are the work before the window appears, whatever the program
# does between the map and its end.
count() {
  local label=$1
  shift
  local file="$scratch/callgrind.$label"
  "$out/map_timer" 1 500 -- valgrind --tool=callgrind --dump-before=XMapWindow \
    --callgrind-out-file="$file.%p" "$@" >/dev/null 2>&1
  local total
  total=$(cat "$file".*.[0-9]* | awk '/^summary:/ {sum += $2} END {print sum}')
  printf '  %-22s %14s instructions\n' "$label" "$total"
  rm -f "$out/callgrind.$label".*
  cp "$file".* "$out/"
}
echo "Instructions to the first mapped window (callgrind; profiles kept in $out):"
count gtk_window "$out/gtk_window"
count quillbox "$root/build/quillbox" "$scratch/file.txt"
