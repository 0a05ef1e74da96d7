#!/usr/bin/env bash
# Instructions executed from start to the first mapped window, under
# callgrind: Quillbox on one file, on 2 relative paths and on 100,000 of them
# against the minimal GTK 3 window. Unlike wall times on a shared machine these counts
# repeat from run to run. Reports; checks nothing.
#   bash bench/startup_callgrind.sh
#   QUILLBOX=/path/to/quillbox bash bench/startup_callgrind.sh   counts that build
set -euo pipefail
source "$(dirname "$0")/startup_session.sh"

# count LABEL PROGRAM...: callgrind writes a profile part at each XMapWindow
# (GTK maps the children first, the top-level last); the parts up to the
# last one are the work before the window appears, whatever the program
# does between the map and its end. Quillbox's launcher executes the window
# program in its place, which callgrind follows (--trace-children) into a
# profile of its own under the same process id, replacing the launcher's:
# so the launcher's share, up to its exec, is counted by a second start that
# callgrind leaves at the exec.
count() {
  local label=$1
  shift
  local file="$scratch/callgrind.$label"
  # A start that found no window in time (a busy machine) is tried again.
  local tries
  for tries in 1 2 3; do
    rm -f "$file".*
    "$out/map_timer" 1 1000 -- valgrind --tool=callgrind --trace-children=yes --dump-before=XMapWindow \
      --callgrind-out-file="$file.%p" "$@" >/dev/null 2>&1
    compgen -G "$file.*.[0-9]*" >/dev/null && break
  done
  local total launcher=0
  total=$(cat "$file".*.[0-9]* | awk '/^summary:/ {sum += $2} END {print sum}')
  if [ "$1" = "$quillbox" ]; then
    rm -f "$file-launcher".*
    "$out/map_timer" 1 1000 -- valgrind --tool=callgrind --dump-before=execv \
      --callgrind-out-file="$file-launcher.%p" "$@" >/dev/null 2>&1
    launcher=$(cat "$file-launcher".*.1 2>/dev/null | awk '/^summary:/ {sum += $2} END {print sum + 0}')
    total=$((total + launcher))
  fi
  printf '  %-22s %14s instructions' "$label" "$total"
  [ "$launcher" = 0 ] && echo || echo " (the launcher to its exec: $launcher)"
  rm -f "$out/callgrind.$label".*
  cp "$file".* "$out/"
}
mapfile -t many < <(seq -f 'f/%05g' 1 100000)
# The first GTK program on a new X server probes its GL visuals (loading
# Mesa) and leaves the answer on the root window: paid here, not counted.
"$out/map_timer" 1 100 -- "$out/gtk_window" >/dev/null
echo "Instructions to the first mapped window (callgrind; profiles kept in $out):"
count gtk_window "$out/gtk_window"
count quillbox "$quillbox" "$scratch/file.txt"
count quillbox_2_paths "$quillbox" "${many[0]}" "${many[1]}"
count quillbox_100000 "$quillbox" "${many[@]}"
