#!/usr/bin/env bash
# Where quillbox.exe's start under Wine goes, beside a minimal Win32 window's
# in the same prefix: one start of each (after a warm-up of both) with Wine's
# timestamps on the loader's channel, then the libraries the program loads
# that the minimal window does not, each with the milliseconds from the
# program's first library to it, and when each program reaches its first
# window, shows it and first waits for a message (the relay channel, kept to
# those calls). Tracing slows both; compare the two, not the bench's figures.
# Reports; checks nothing.
#   bash bench/wine_startup_trace.sh      (needs the Windows build in build-win32)
#   QUILLBOX_EXE=/path/to/quillbox.exe bash bench/wine_startup_trace.sh
#   WINE_CHANNELS=+timestamp,+loaddll,+relay,+font  WINE_RELAY="user32.CreateWindowExW;gdi32.CreateFontIndirectW"
#       other channels into the same logs, other calls on the relay channel
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-win32
if [ -z "${QUILLBOX_EXE:-}" ]; then
  [ -d "$build" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake >/dev/null
  cmake --build "$build" --target quillbox >/dev/null
fi
exe=$(realpath "${QUILLBOX_EXE:-$build/quillbox.exe}")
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
relay=${WINE_RELAY:-user32.CreateWindowExW;user32.ShowWindow;user32.GetMessageW;comctl32.InitCommonControlsEx}
"$WINE" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d "$relay" /f >/dev/null 2>&1

time_start() {  # title program: one start, in milliseconds
  "$WINE" "$bench/wine_window_timer.exe" "$1" "$("$WINE" winepath -w "$2" | tr -d '\r')" | tr -d '\r'
}
time_start "Minimal window" "$bench/minimal_window.exe" >/dev/null
time_start "Quillbox " "$bench/quillbox/quillbox.exe" >/dev/null

channels=${WINE_CHANNELS:-+timestamp,+loaddll,+relay}
q=$(WINEDEBUG=$channels time_start "Quillbox " "$bench/quillbox/quillbox.exe" 2>"$bench/quillbox.log")
m=$(WINEDEBUG=$channels time_start "Minimal window" "$bench/minimal_window.exe" 2>"$bench/minimal.log")
echo "One traced start each: quillbox.exe $q ms, minimal window $m ms (the tracing itself costs time)"

# The libraries a program's own process loads: the lines after its .exe.
loaded() {  # log program-name
  awk -v exe="$2" '
    /Loaded / && index(tolower($0), tolower(exe)) { on = 1 }
    on && /Loaded / {
      split($1, t, ":"); ms = t[1] * 1000
      match($0, /L"[^"]*"/); name = substr($0, RSTART + 2, RLENGTH - 3); sub(/.*\\/, "", name)
      if (!start) start = ms
      printf "%8.0f  %s\n", ms - start, tolower(name)
    }' "$1"
}
loaded "$bench/quillbox.log" quillbox.exe >"$bench/quillbox-dlls.txt"
loaded "$bench/minimal.log" minimal_window.exe >"$bench/minimal-dlls.txt"
echo "Libraries quillbox.exe loads ($(wc -l <"$bench/quillbox-dlls.txt")) against the minimal window ($(wc -l <"$bench/minimal-dlls.txt"));"
echo "those only quillbox.exe loads, with the ms from its first library:"
awk 'NR == FNR { seen[$2] = 1; next } !($2 in seen) { print }' "$bench/minimal-dlls.txt" "$bench/quillbox-dlls.txt"
# Milestones of the program's own thread, in ms from its .exe being loaded.
milestones() {  # log program-name
  awk -v exe="$2" '
    function at(line) { split(line, t, ":"); return t[1] * 1000 - start }
    /Loaded / && index(tolower($0), tolower(exe)) && !start { split($1, t, ":"); start = t[1] * 1000; pid = t[2]; next }
    !start { next }
    { split($1, t, ":"); if (t[2] != pid) next }
    /winex11.drv/ && /Loaded / && !driver { driver = at($1) }
    /Call user32.CreateWindowExW/ && !window { window = at($1) }
    /Call user32.ShowWindow/ && !shown { shown = at($1) }
    /Call user32.GetMessageW/ && !waits { waits = at($1) }
    END { printf "  %-20s X driver %5.0f   first window %5.0f   shown %5.0f   first message wait %5.0f\n", exe, driver, window, shown, waits }
  ' "$1"
}
echo "Milestones, ms from the .exe loaded:"
milestones "$bench/quillbox.log" quillbox.exe
milestones "$bench/minimal.log" minimal_window.exe
echo "Logs: $bench/quillbox.log $bench/minimal.log"
