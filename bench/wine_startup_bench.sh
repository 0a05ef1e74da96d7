#!/usr/bin/env bash
# Start-up of quillbox.exe under Wine, to its window being found by its title
# "Quillbox ", against a minimal Win32 window program in the same Wine prefix,
# in pairs: each round starts both (the order turning each round), and the
# figure is the median of the rounds' ratios with its spread. The program is
# measured as it is shipped, stripped of its debugging sections (Wine reads a
# program's sections whole at every start). Reports; checks nothing.
#   bash bench/wine_startup_bench.sh [ROUNDS]     (default 30; needs the Windows build in build-win32)
#   QUILLBOX_EXE=/path/to/quillbox.exe bash bench/wine_startup_bench.sh   measures that build
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-30}
build=build-win32
if [ -z "${QUILLBOX_EXE:-}" ]; then
  [ -d "$build" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake >/dev/null
  cmake --build "$build" --target quillbox >/dev/null
fi
exe=$(realpath "${QUILLBOX_EXE:-$build/quillbox.exe}")
bench="$build/bench"
mkdir -p "$bench"
cxx="x86_64-w64-mingw32-g++-posix -O2 -static -municode"
$cxx -mwindows -o "$bench/minimal_window.exe" bench/wine_minimal_window.cpp
$cxx -o "$bench/wine_window_timer.exe" bench/wine_window_timer.cpp
# The program in a folder of its own, so that its settings file is its own.
rm -rf "$bench/quillbox" && mkdir -p "$bench/quillbox"
x86_64-w64-mingw32-strip --strip-all -o "$bench/quillbox/quillbox.exe" "$exe"

. tests/e2e-win32/wine-env.sh
trap wine_teardown EXIT
QUILLBOX_OWN_XVFB=1 wine_setup "$PWD/$bench"

time_start() {  # title program: one start, in milliseconds
  "$WINE" "$bench/wine_window_timer.exe" "$1" "$("$WINE" winepath -w "$2" | tr -d '\r')" | tr -d '\r'
}
quillbox_start() { time_start "Quillbox " "$bench/quillbox/quillbox.exe"; }
minimal_start() { time_start "Minimal window" "$bench/minimal_window.exe"; }

# One warm-up of each, not counted, so both find the same warm caches.
minimal_start >/dev/null
quillbox_start >/dev/null
echo "Start to window found under Wine, quillbox.exe ($exe) against a minimal Win32 window, $rounds pairs:"
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    q=$(quillbox_start || true) m=$(minimal_start || true)
  else
    m=$(minimal_start || true) q=$(quillbox_start || true)
  fi
  echo "${q:-nan} ${m:-nan}"
done | tee "$bench/last-pairs.txt" | awk -f bench/pairs.awk -v width=1 -v a=quillbox.exe -v b="minimal window" -v goal="<= 1.20"
