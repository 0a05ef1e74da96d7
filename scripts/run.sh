#!/usr/bin/env bash
# Builds Quillbox and starts it with the given paths.
#
# On a desktop (DISPLAY or WAYLAND_DISPLAY set) this is simply the program.
# Without a display it shows the program working instead: it starts it in a
# virtual X server on the given paths (or on two sample files), types an
# archive name and presses Return as a user would, then prints the new
# archive's listing and writes screenshots, and says so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
cd "$here/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target quillbox drag_source x_tool toolkit_driver >/dev/null
if [ ! -x build/quillbox ]; then
  echo "The Linux program was not built (GTK 3 and X11 development files are needed)." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/quillbox "$@"
fi

# --- no display: a demonstration in a virtual X server ---------------------------
source tests/e2e-linux/x_session.sh
demo=$(cd build && pwd)/demo
rm -rf "$demo"
mkdir -p "$demo/prog" "$demo/archives"
mkdir -p -m 0700 "$demo/run"
paths=("$@")
if [ ${#paths[@]} -eq 0 ]; then
  mkdir -p "$demo/sample"
  printf 'Quillbox packs what it is started with.\n' >"$demo/sample/notes.txt"
  printf 'a,b\n1,2\n' >"$demo/sample/table.csv"
  paths=("$demo/sample/notes.txt" "$demo/sample/table.csv")
fi
name=${QUILLBOX_DEMO_NAME:-demo.zip}

# A portable copy of the program with its own settings, so the demonstration
# leaves the user's settings alone: the archive goes to build/demo/archives,
# and the "viewer" only records that it was started with the archive.
cp build/quillbox "$demo/prog/quillbox"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/viewer-started-with.txt"\n' "$demo" >"$demo/viewer.sh"
chmod +x "$demo/viewer.sh"
printf '%s\r\n' "[Viewer]" "Selected=2" "ZipViewer=$demo/viewer.sh" "[MRU]" "mru1=$demo/archives/" \
  >"$demo/prog/Quillbox.ini"

trap stop_x_session EXIT
start_x_session
start_window_manager || true
XDG_RUNTIME_DIR="$demo/run" "$demo/prog/quillbox" "${paths[@]}" >"$demo/program-output.txt" 2>&1 &
program=$!
window=$(quillbox_window) || { echo "The window did not appear." >&2; exit 1; }
has_window_manager || focus_window "$window"
sleep 0.3
screenshot "$window" "$demo/1-started.png"
xdotool key ctrl+a
xdotool type --delay 40 "$name"
sleep 0.3
screenshot "$window" "$demo/2-name-typed.png"
xdotool key Return
if ! wait_for_exit "$program"; then
  import -window root "$demo/3-still-open.png"
  kill "$program"
  echo "Quillbox did not finish; see $demo/3-still-open.png" >&2
  exit 1
fi
wait "$program" || true

cat <<EOF
There is no display here, so this is a demonstration in a virtual X server
(Xvfb${window_manager_pid:+ with the openbox window manager}): Quillbox was started with
$(printf '    %s\n' "${paths[@]}")
and, acting as a user, this script typed the archive name "$name" into its
window and pressed Return. Quillbox ran 7-Zip and ended. The new archive
$demo/archives/$name holds:

EOF
7z l "$demo/archives/$name" | sed -n '/^   Date/,$p'
echo
if [ -s "$demo/viewer-started-with.txt" ]; then
  echo "Quillbox then opened the archive with the chosen viewer, started with: $(cat "$demo/viewer-started-with.txt")"
fi
echo "Screenshots of the window: $demo/1-started.png (just started), $demo/2-name-typed.png (name typed)"
