# The edges of a pack that once lost work or left the window stuck, each
# played on the real program in a virtual X server with the real 7-Zip:
#   two windows on two displays each keep a place: both places are saved;
#   the same file given twice, and two files of one name: the archive is made;
#   a packing list planted as a link: the list rewrite never writes through it;
#   the only file gone before Return: a failure, no empty archive left;
#   no private folder: the window says so at start-up.
#   pack_edges.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
source "$here/../e2e-linux/x_session.sh"
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT

starts=0 failures=0 lost=0 leftovers=0 case_number=0

# Each case has a display of its own, so that nothing one leaves (a window,
# a message box) is met by the next.
case_server=""
fresh_display() {
  if [ -n "$case_server" ]; then
    kill "$case_server" 2>/dev/null
    wait "$case_server" 2>/dev/null
    unset 'x_session_pids[${#x_session_pids[@]}-1]'
    x_session_pids=("${x_session_pids[@]}")
  fi
  start_x_session || return 1
  case_server=${x_session_pids[${#x_session_pids[@]} - 1]}
  main_display=$DISPLAY
}

new_dir() {
  fresh_display
  case_number=$((case_number + 1))
  dir="$scratch/case$case_number"
  mkdir -p "$dir/prog" "$dir/home/Desktop" "$dir/config" "$dir/target" "$dir/files"
  mkdir -p -m 0700 "$dir/run"
  # The program is the launcher and the window program it becomes, side by side.
  cp "$build/quillbox" "$build/quillbox-window" "$dir/prog/"
  printf '[Viewer]\r\nSelected=2\r\nZipViewer=/bin/true\r\n[MRU]\r\nmru1=%s/target/\r\n' "$dir" >"$dir/prog/Quillbox.ini"
}

# run_in FOLDER HOME PATHS...: the program started in FOLDER; sets $pid.
run_in() {
  local folder=$1 home=$2
  shift 2
  (cd "$folder" && HOME="$home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" \
    exec "$dir/prog/quillbox" "$@") >>"$dir/output.txt" 2>&1 &
  pid=$!
  starts=$((starts + 1))
}

# The message box titled "Quillbox"; empty when none is shown within a while.
message_box() {
  local tries box
  for tries in $(seq "${1:-60}"); do
    box=$(xdotool search --onlyvisible --name '^Quillbox$' 2>/dev/null | head -n1)
    [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.05
  done
  return 1
}

answer_box() {
  local box
  box=$(message_box "${1:-60}") || return 1
  focus_window "$box"
  xdotool key Return
  sleep 0.3
}

ended_within() {
  local tries
  for tries in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

fail() { failures=$((failures + 1)); echo "$1" >&2; }

# The window titled "Quillbox ", allowed the while a busy machine needs.
window_shown() {
  local tries id
  for tries in $(seq 300); do
    id=$(xdotool search --onlyvisible --name '^Quillbox $' 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

type_and_return() {
  xdotool key ctrl+a
  xdotool type --delay 15 "$1"
  sleep 0.2
  xdotool key Return
}

two_windows_keep_a_place_each() {
  new_dir
  printf '[Main]\r\nWidth=380\r\n' >"$dir/prog/Quillbox.ini"
  mkdir -p "$dir/home2/Desktop"
  local first second window
  run_in "$dir/files" "$dir/home"
  first=$pid
  window=$(window_shown) || { fail "two windows: the first did not open"; return; }
  focus_window "$window"
  click_at "$window" 80 51   # Keep: its own desktop folder becomes a kept place
  start_x_session || return 1
  run_in "$dir/files" "$dir/home2"
  second=$pid
  window=$(window_shown) || { fail "two windows: the second did not open"; return; }
  focus_window "$window"
  click_at "$window" 80 51
  sleep 0.3
  xdotool key Escape
  ended_within "$second" || kill "$second"
  local server=${x_session_pids[${#x_session_pids[@]} - 1]}
  kill "$server"; wait "$server" 2>/dev/null
  unset 'x_session_pids[${#x_session_pids[@]}-1]'
  export DISPLAY=$main_display
  focus_window "$(window_shown)"
  xdotool key Escape
  ended_within "$first" || kill "$first"
  local settings
  settings=$(tr -d '\r' <"$dir/prog/Quillbox.ini")
  for place in "$dir/home/Desktop/" "$dir/home2/Desktop/"; do
    grep -qxF "mru1=$place" <<<"$settings" || grep -qxF "mru2=$place" <<<"$settings" ||
      { lost=$((lost + 1)); fail "two windows: the place $place was lost"; }
  done
}

one_name_twice() {
  new_dir
  mkdir -p "$dir/files/one" "$dir/files/two"
  echo first >"$dir/files/one/a.txt"
  echo second >"$dir/files/two/a.txt"
  run_in "$dir/files/one" "$dir/home" a.txt
  local running=$pid window
  window=$(window_shown) || { fail "one name twice: no window"; return; }
  # The same file again by its whole path, and another file of its name.
  run_in "$dir/files" "$dir/home" "$dir/files/one/a.txt"
  ended_within "$pid" || fail "one name twice: the second start was not taken"
  run_in "$dir/files" "$dir/home" "$dir/files/two/a.txt"
  ended_within "$pid" || fail "one name twice: the third start was not taken"
  focus_window "$window"
  type_and_return x.zip
  # Told which two meet; Return again packs the rest.
  answer_box 40 && { focus_window "$window"; xdotool key Return; }
  answer_box 20
  ended_within "$running" || { fail "one name twice: only Escape is left"; kill "$running"; }
  [ "$(7z l -ba "$dir/target/x.zip" 2>/dev/null | sed 's/.* //')" = a.txt ] ||
    { lost=$((lost + 1)); fail "one name twice: the archive does not hold a.txt once"; }
}

list_planted_as_a_link() {
  new_dir
  echo one >"$dir/files/one.txt"
  echo two >"$dir/files/two.txt"
  echo "the user's own" >"$dir/victim.txt"
  run_in "$dir/files" "$dir/home" one.txt
  local running=$pid list
  window_shown >/dev/null || { fail "planted link: no window"; return; }
  list=$(find "$dir/run" -name PackList.txt | head -n1)
  [ -n "$list" ] || { fail "planted link: no packing list"; kill "$running"; return; }
  ln -sf "$dir/victim.txt" "$list"
  run_in "$dir/files" "$dir/home" "$dir/files/two.txt"
  ended_within "$pid" || fail "planted link: the later start was not taken"
  [ "$(cat "$dir/victim.txt")" = "the user's own" ] || fail "planted link: the list was written through the link"
  [ -L "$list" ] && fail "planted link: the link still stands for the list"
  kill "$running"; wait "$running" 2>/dev/null
}

only_file_gone() {
  new_dir
  echo gone >"$dir/files/gone.txt"
  run_in "$dir/files" "$dir/home" gone.txt
  local running=$pid window
  window=$(window_shown) || { fail "file gone: no window"; return; }
  rm "$dir/files/gone.txt"
  focus_window "$window"
  type_and_return x.zip
  answer_box 100 || fail "file gone: nothing was said"
  sleep 0.5
  kill -0 "$running" 2>/dev/null || fail "file gone: the program ended as after a success"
  local left
  left=$(find "$dir/target" -mindepth 1 | wc -l)
  [ "$left" -eq 0 ] || { leftovers=$((leftovers + left)); fail "file gone: left in the place: $(ls -A "$dir/target")"; }
  kill "$running" 2>/dev/null; wait "$running" 2>/dev/null
}

no_private_folder() {
  new_dir
  (cd "$dir/files" && env -u XDG_RUNTIME_DIR TMPDIR="$dir/missing/deeper" HOME="$dir/home" \
    XDG_CONFIG_HOME="$dir/config" "$dir/prog/quillbox") >>"$dir/output.txt" 2>&1 &
  local running=$!
  starts=$((starts + 1))
  window_shown >/dev/null || { fail "no private folder: no window ($(cat "$dir/output.txt"))"; return; }
  answer_box 60 || fail "no private folder: the window did not say so at start-up"
  kill "$running" 2>/dev/null; wait "$running" 2>/dev/null
}

two_windows_keep_a_place_each
one_name_twice
list_planted_as_a_link
only_file_gone
no_private_folder

echo "pack edges: $starts starts, 5 cases: $failures failures, $lost places or files lost, $leftovers files left over"
[ "$failures" -eq 0 ]
