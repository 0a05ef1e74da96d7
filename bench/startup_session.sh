# What the start-up benchmarks share, sourced by them: the helper programs
# built, a virtual X server without a window manager, and a scratch home so
# that Quillbox keeps settings of its own. Sets `out` (the helpers' folder),
# `quillbox` (the program measured: $QUILLBOX, else this tree's own build)
# and `scratch`; everything it starts is ended on exit.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
out="$root/build/bench-startup"
mkdir -p "$out"

if [ -z "${QUILLBOX:-}" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" --target quillbox >/dev/null
fi
quillbox=$(realpath "${QUILLBOX:-$root/build/quillbox}")
cc -O2 -o "$out/map_timer" "$here/map_timer.c" -lX11
cc -O2 -o "$out/bare_window" "$here/bare_window.c" -lX11
# shellcheck disable=SC2046
cc -O2 -o "$out/gtk_window" "$here/gtk_window.c" $(pkg-config --cflags --libs gtk+-3.0)

source "$root/tests/e2e-linux/x_session.sh"
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
start_x_session
mkdir -p "$scratch/home" "$scratch/config" && mkdir -m 0700 "$scratch/run"
printf 'to pack\n' >"$scratch/file.txt"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
# The settings of a user who has run it before, as the first run's exit
# writes them (UTF-8 with its mark), with one kept place.
mkdir -p "$scratch/config/quillbox" "$scratch/home/Projects"
printf '\xEF\xBB\xBF[Main]\r\nWidth=380\r\nKeepPos=0\r\n[Viewer]\r\nSelected=0\r\nZipViewer=\r\n[MRU]\r\nmru1=%s/\r\n' \
  "$scratch/home/Projects" >"$scratch/config/quillbox/Quillbox.ini"

# pairs ROUNDS SETTLE_MS LABEL_A LABEL_B GOAL MEMORY_GOAL -- A... -- B...:
# one start of each first, not counted, so both find the same warm caches;
# then ROUNDS rounds of one start each, summed up by pairs.awk.
pairs() {
  local rounds=$1 settle=$2 a=$3 b=$4 goal=$5 memgoal=$6
  shift 6
  "$out/map_timer" 1 "$settle" "$@" >/dev/null
  "$out/map_timer" "$rounds" "$settle" "$@" | tee "$out/last-pairs.txt" |
    awk -f "$here/pairs.awk" -v a="$a" -v b="$b" -v goal="$goal" -v memgoal="$memgoal"
}
