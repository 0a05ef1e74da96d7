#!/usr/bin/env bash
# Start-up of quillbox.exe under Wine, to its window being found by its title
# "Quillbox ", against a minimal Win32 window program in the same Wine prefix,
# in one run. Prints the medians and the ratio (goal: at most 1.5).
#   bench/wine_startup_bench.sh [runs]      (needs the Windows build in build-win32)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
build=build-win32
[ -x "$build/quillbox.exe" ] || {
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake >/dev/null
  cmake --build "$build" --target quillbox
}
bench="$build/bench"
mkdir -p "$bench"
cxx="x86_64-w64-mingw32-g++-posix -O2 -static -municode"
$cxx -mwindows -o "$bench/minimal_window.exe" bench/wine_minimal_window.cpp
$cxx -o "$bench/wine_window_timer.exe" bench/wine_window_timer.cpp
# The program in a folder of its own, so that its settings file is its own.
mkdir -p "$bench/quillbox"
cp "$build/quillbox.exe" "$bench/quillbox/"

. tests/e2e-win32/wine-env.sh
trap wine_teardown EXIT
QUILLBOX_OWN_XVFB=1 wine_setup "$PWD/$bench"

time_start() {  # title program: one start, in milliseconds
  "$WINE" "$bench/wine_window_timer.exe" "$1" "$("$WINE" winepath -w "$2" | tr -d '\r')" | tr -d '\r'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One warm-up of each, then the two alternate so that both meet the same machine.
time_start "Minimal window" "$bench/minimal_window.exe" >/dev/null
time_start "Quillbox " "$bench/quillbox/quillbox.exe" >/dev/null
minimal=() quillbox=()
for _ in $(seq "$runs"); do
  minimal+=("$(time_start "Minimal window" "$bench/minimal_window.exe")")
  quillbox+=("$(time_start "Quillbox " "$bench/quillbox/quillbox.exe")")
done
m=$(printf '%s\n' "${minimal[@]}" | median)
q=$(printf '%s\n' "${quillbox[@]}" | median)
echo "minimal window: median ${m} ms of ${runs} (${minimal[*]})"
echo "quillbox.exe:   median ${q} ms of ${runs} (${quillbox[*]})"
awk -v q="$q" -v m="$m" 'BEGIN { printf "ratio quillbox / minimal: %.2f (goal <= 1.5)\n", q / m }'
