#!/usr/bin/env bash
# Where quillbox.exe's start under Wine goes, beside a minimal Win32 window's
# in the same prefix. The program is built with its start marks
# (QUILLBOX_START_MARKS=ON, in build-win32-marks), which Wine prints with
# their times on the +debugstr channel; Wine's loader channel gives the
# libraries. After a warm-up of both, each run starts each once and prints,
# in ms from the program's .exe being loaded:
#   the libraries the program loads that the minimal window does not;
#   the program's marks: its entry (main), the toolkit's start, the window
#     made, the gadgets of the first frame (how many, how long, the longest),
#     ShowWindow called and returned, the first paint done, and the gadgets
#     the first frame did not need (made after it);
#   the minimal window's milestones from the loader: the X driver, uxtheme,
#     and ole32, which Wine loads while it activates a window being shown.
# The window timer sees the window from the moment ShowWindow is called; its
# first IsWindowVisible then starts the timer's own X driver (about 16 ms,
# for either program), so the figures of bench/wine_startup_bench.sh are
# about the "show" mark plus that.
# Tracing slows both a little; compare the two, not the bench's figures.
# Reports; checks nothing.
#   bash bench/wine_startup_trace.sh [RUNS]          (default 3)
#   QUILLBOX_EXE=/path/to/quillbox.exe bash bench/wine_startup_trace.sh    that build (marks only if built with them)
#   WINE_CHANNELS=+timestamp,+loaddll,+debugstr,+win   other channels into the same logs
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=build-win32
marks=build-win32-marks
if [ -z "${QUILLBOX_EXE:-}" ]; then
  [ -d "$marks" ] || cmake -S . -B "$marks" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake \
    -DQUILLBOX_START_MARKS=ON -DQUILLBOX_TESTS=OFF >/dev/null
  cmake --build "$marks" --target quillbox >/dev/null
fi
exe=$(realpath "${QUILLBOX_EXE:-$marks/quillbox.exe}")
bench="$build/bench-trace"
mkdir -p "$bench"
cxx="x86_64-w64-mingw32-g++-posix -O2 -static -municode"
$cxx -mwindows -o "$bench/minimal_window.exe" bench/wine_minimal_window.cpp
$cxx -o "$bench/wine_window_timer.exe" bench/wine_window_timer.cpp
rm -rf "$bench/quillbox" && mkdir -p "$bench/quillbox"
x86_64-w64-mingw32-strip --strip-all -o "$bench/quillbox/quillbox.exe" "$exe"

. tests/e2e-win32/wine-env.sh
trap wine_teardown EXIT
QUILLBOX_OWN_XVFB=1 wine_setup "$PWD/$bench"

time_start() {  # title program: one start, in milliseconds
  "$WINE" "$bench/wine_window_timer.exe" "$1" "$("$WINE" winepath -w "$2" | tr -d '\r')" | tr -d '\r'
}
time_start "Minimal window" "$bench/minimal_window.exe" >/dev/null
time_start "Quillbox " "$bench/quillbox/quillbox.exe" >/dev/null

channels=${WINE_CHANNELS:-+timestamp,+loaddll,+debugstr}

# The libraries a program's own process loads (the lines after its .exe),
# with the ms from its .exe.
loaded() {  # log program-name
  awk -v exe="$2" '
    /Loaded / && index(tolower($0), tolower(exe)) && !start { split($1, t, ":"); start = t[1] * 1000; pid = t[2] }
    start && /Loaded / {
      split($1, t, ":"); if (t[2] != pid) next
      match($0, /L"[^"]*"/); name = substr($0, RSTART + 2, RLENGTH - 3); sub(/.*\\/, "", name)
      printf "%8.0f  %s\n", t[1] * 1000 - start, tolower(name)
    }' "$1"
}
# The program's marks: Wine's timestamps are in seconds, the marks' own in
# ms, of the same clock.
program_marks() {  # log
  awk '
    /Loaded / && /quillbox\.exe/ && !start { split($1, t, ":"); start = t[1] * 1000; pid = t[2] }
    !start { next }
    { split($1, t, ":"); if (t[2] != pid) next }
    /Loaded / && tolower($0) ~ /comctl32/ && !comctl { comctl = t[1] * 1000 - start }
    /Loaded / && /winex11/ && !driver { driver = t[1] * 1000 - start }
    /OutputDebugStringA "mark / {
      line = $0; sub(/.*OutputDebugStringA "mark /, "", line); sub(/"$/, "", line)
      at = line; sub(/ .*/, "", at); at -= start; what = line; sub(/^[^ ]* /, "", what)
      if (!(what in first)) first[what] = at
      last[what] = at
      if (what == "gadget") { begun = at; if (!shown) { early++ } else { late++ } }
      if (what == "gadget made") { took = at - begun; if (!shown) { earlyTime += took; if (took > longest) longest = took } else lateTime += took }
      if (what == "show") shown = 1
    }
    END {
      printf "  quillbox.exe    comctl32 %4.0f  X driver %4.0f  main %6.1f  toolkit started %6.1f  window %6.1f  made %6.1f\n", \
        comctl, driver, first["main"], first["classes"], first["window"], first["window made"]
      printf "                  first frame: %d gadgets in %5.1f ms (the longest %4.1f)  show %6.1f  shown %6.1f  painted %6.1f\n", \
        early, earlyTime, longest, first["show"], first["shown"], first["painted"]
      printf "                  after it: %d gadgets in %5.1f ms, made by %6.1f\n", late, lateTime, last["later gadgets made"]
    }' "$1"
}
minimal_milestones() {  # log
  awk '
    /Loaded / && /minimal_window\.exe/ && !start { split($1, t, ":"); start = t[1] * 1000; pid = t[2] }
    !start { next }
    { split($1, t, ":"); if (t[2] != pid) next }
    /Loaded / && /winex11/ && !driver { driver = t[1] * 1000 - start }
    /Loaded / && tolower($0) ~ /uxtheme/ && !theme { theme = t[1] * 1000 - start }
    /Loaded / && /ole32/ && !ole { ole = t[1] * 1000 - start }
    END { printf "  minimal window  X driver %4.0f  uxtheme %4.0f  ole32 (activation in ShowWindow) %4.0f\n", driver, theme, ole }
  ' "$1"
}

for run in $(seq "$runs"); do
  q=$(WINEDEBUG=$channels time_start "Quillbox " "$bench/quillbox/quillbox.exe" 2>"$bench/quillbox-$run.log")
  m=$(WINEDEBUG=$channels time_start "Minimal window" "$bench/minimal_window.exe" 2>"$bench/minimal-$run.log")
  echo "Run $run: window found after quillbox.exe $q ms, minimal window $m ms; ms from each .exe loaded:"
  program_marks "$bench/quillbox-$run.log"
  minimal_milestones "$bench/minimal-$run.log"
done
loaded "$bench/quillbox-1.log" quillbox.exe >"$bench/quillbox-dlls.txt"
loaded "$bench/minimal-1.log" minimal_window.exe >"$bench/minimal-dlls.txt"
echo "Libraries quillbox.exe loads ($(wc -l <"$bench/quillbox-dlls.txt")) against the minimal window ($(wc -l <"$bench/minimal-dlls.txt"));"
echo "those only quillbox.exe loads, with the ms from its .exe (run 1):"
awk 'NR == FNR { seen[$2] = 1; next } !($2 in seen) { print }' "$bench/minimal-dlls.txt" "$bench/quillbox-dlls.txt"
echo "Logs: $bench/quillbox-*.log $bench/minimal-*.log"
