#!/usr/bin/env bash
# Builds Quillbox and starts it with the given paths, from the folder you are
# in, so relative paths are found from there.
#
# On a desktop (DISPLAY or WAYLAND_DISPLAY set) this is simply the program.
# Without a display it shows the program working instead: it starts it in a
# virtual X server on the given paths (or on two sample files), types an
# archive name and presses Return as a user would, then prints the new
# archive's listing and writes screenshots, and says so. When packing fails
# it prints what 7-Zip said.
#
# Only the packages that building and running need are installed
# (scripts/packages.d/program.txt, and demo.txt without a display).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
desktop=""
[ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] && desktop=yes
if [ -n "$desktop" ]; then
  bash "$repo/scripts/setup.sh" program
else
  bash "$repo/scripts/setup.sh" program demo
fi
# A build folder of its own: the program alone, without the tests' packages.
build="$repo/build-run"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_TESTS=OFF >/dev/null
cmake --build "$build" --target quillbox >/dev/null
if [ ! -x "$build/quillbox" ]; then
  echo "The Linux program was not built (GTK 3 and X11 development files are needed)." >&2
  exit 1
fi

if [ -n "$desktop" ]; then
  exec "$build/quillbox" "$@"
fi

# --- no display: a demonstration in a virtual X server ---------------------------
source "$repo/tests/e2e-linux/x_session.sh"
demo="$build/demo"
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
sevenzip=$(command -v 7z || command -v 7zz || command -v 7za) || { echo "7-Zip is not installed." >&2; exit 1; }

# A portable copy of the program with its own settings, so the demonstration
# leaves the user's settings alone: the archive goes to build-run/demo/archives,
# and the "viewer" only records that it was started with the archive. The
# packer is the installed 7-Zip through a wrapper that keeps its words (and
# says when it has ended), so that a failure can be told in them.
# The program is the launcher and the window program it becomes, side by side.
cp "$build/quillbox" "$build/quillbox-window" "$demo/prog/"
# Its catalogs beside it, as beside any portable copy: the window speaks the
# user's language.
cp -r "$build/locale" "$demo/prog/locale"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/viewer-started-with.txt"\n' "$demo" >"$demo/viewer.sh"
cat >"$demo/prog/7z" <<WRAPPER
#!/bin/sh
"$sevenzip" "\$@" >"$demo/7z-output.txt" 2>&1
status=\$?
echo "\$status" >"$demo/7z-ended.txt"
cat "$demo/7z-output.txt"
exit "\$status"
WRAPPER
chmod +x "$demo/viewer.sh" "$demo/prog/7z"
printf '%s\r\n' "[Command]" "ZipCommand=$demo/prog/7z" "[Viewer]" "Selected=2" "ZipViewer=$demo/viewer.sh" \
  "[MRU]" "mru1=$demo/archives/" >"$demo/prog/Quillbox.ini"

trap stop_x_session EXIT
start_x_session
start_window_manager || true
# Started from the user's folder, like the program itself on a desktop.
XDG_RUNTIME_DIR="$demo/run" "$demo/prog/quillbox" "${paths[@]}" >"$demo/program-output.txt" 2>&1 &
program=$!
window=$(quillbox_window) || { echo "The window did not appear." >&2; cat "$demo/program-output.txt" >&2; exit 1; }
has_window_manager || focus_window "$window"
sleep 0.3
screenshot "$window" "$demo/1-started.png"
xdotool key ctrl+a
xdotool type --delay 40 "$name"
sleep 0.3
screenshot "$window" "$demo/2-name-typed.png"
xdotool key Return
# Packing takes as long as it takes; then the program ends at once.
while [ ! -e "$demo/7z-ended.txt" ] && kill -0 "$program" 2>/dev/null; do sleep 0.2; done
# 7-Zip warned (exit code 1) but packed something: Quillbox says so in a
# message, and opens the archive once it is closed, as a user would with Return.
# The archive takes its name only after 7-Zip has ended, so it is looked at
# once Quillbox has had time to end or to show that message.
warned=""
if [ -e "$demo/7z-ended.txt" ] && [ "$(cat "$demo/7z-ended.txt")" = 1 ] && ! wait_for_exit "$program" &&
  "$sevenzip" l -ba "$demo/archives/$name" 2>/dev/null | grep -q .; then
  warned=yes
  sleep 0.5
  import -window root "$demo/3-warnings.png"
  xdotool key Return
fi
if ! wait_for_exit "$program"; then
  import -window root "$demo/3-still-open.png"
  kill "$program"
  wait "$program" 2>/dev/null || true
  {
    echo "Quillbox did not finish: it shows a message (screenshot $demo/3-still-open.png)."
    if [ -e "$demo/7z-ended.txt" ]; then
      echo "7-Zip ended with exit code $(cat "$demo/7z-ended.txt") and said:"
      sed 's/^/    /' "$demo/7z-output.txt"
    else
      echo "7-Zip did not run."
    fi
    echo "Paths are taken relative to the folder you are in: $PWD"
  } >&2
  exit 1
fi
wait "$program" || true

if [ -n "$warned" ]; then
  done_words="Quillbox packed with warnings: 7-Zip could not read everything, and the message Quillbox
showed said so (screenshot $demo/3-warnings.png); this script closed it with
Return, and Quillbox ended. 7-Zip's warnings:
$(grep -A1 '^WARNING' "$demo/7z-output.txt" | grep -v '^--$' | sed 's/^/    /')
The new archive"
else
  done_words="Quillbox ran 7-Zip and ended. The new archive"
fi
cat <<EOF
There is no display here, so this is a demonstration in a virtual X server
(Xvfb${window_manager_pid:+ with the openbox window manager}): Quillbox was started with
$(printf '    %s\n' "${paths[@]}")
and, acting as a user, this script typed the archive name "$name" into its
window and pressed Return. $done_words
$demo/archives/$name holds:

EOF
"$sevenzip" l "$demo/archives/$name" | sed -n '/^   Date/,$p'
echo
if [ -s "$demo/viewer-started-with.txt" ]; then
  echo "Quillbox then opened the archive with the chosen viewer, started with: $(cat "$demo/viewer-started-with.txt")"
fi
echo "Screenshots of the window: $demo/1-started.png (just started), $demo/2-name-typed.png (name typed)"
