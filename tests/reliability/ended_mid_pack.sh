# Ends the program in the middle of a pack the ways a desktop ends it (kill
# -9, SIGTERM, SIGHUP as at logout, SIGINT from a terminal, the X server
# lost) and while it is idle, in a virtual X server with the real 7-Zip, and
# counts what each end leaves: an archive at the chosen name, a 7-Zip still
# running, files left in the place (after the next start, for a kill -9),
# settings of the run that were not saved.
#   ended_mid_pack.sh BUILD_DIR ROUNDS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
rounds=${2:-1}
source "$here/../e2e-linux/x_session.sh"
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
start_x_session || exit 1
main_display=$DISPLAY

starts=0 kills=0 at_chosen_name=0 packers_left=0 leftovers=0 settings_lost=0 not_ended=0 case_number=0

new_dir() {
  case_number=$((case_number + 1))
  dir="$scratch/case$case_number"
  mkdir -p "$dir/prog" "$dir/home/Desktop" "$dir/config" "$dir/target" "$dir/files"
  mkdir -p -m 0700 "$dir/run"
  # The program is the launcher and the window program it becomes, side by side.
  cp "$build/quillbox" "$build/quillbox-window" "$dir/prog/"
  printf '[Main]\r\nWidth=380\r\n[MRU]\r\nmru1=%s/target/\r\n' "$dir" >"$dir/prog/Quillbox.ini"
  head -c 4M /dev/urandom >"$dir/files/data.bin"
  # 7-Zip blocks on a FIFO it packs, as on a slow or hung source: the pack
  # is caught in the middle for as long as the test needs.
  mkfifo "$dir/files/fifo"
}

# Starts the program in $dir/files with the given paths; $pid, $window.
start() {
  (cd "$dir/files" && HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" \
    exec env --default-signal=INT "$dir/prog/quillbox" "$@") >"$dir/output$starts.txt" 2>&1 &
  pid=$!
  starts=$((starts + 1))
  window=$(quillbox_window) || return 1
  focus_window "$window"
  sleep 0.3
}

# The packer the program started; empty when none came within a while.
packer_of() {
  local tries child
  for tries in $(seq 100); do
    child=$(pgrep -P "$1" | head -n1)
    [ -n "$child" ] && { echo "$child"; return 0; }
    sleep 0.05
  done
  return 1
}

ended_within() {
  local tries
  for tries in $(seq 60); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

files_in_target() { find "$dir/target" -mindepth 1 | wc -l; }

# One pack ended from outside by `how`: a signal's name, or "display".
mid_pack() {
  local how=$1 packer
  new_dir
  if [ "$how" = display ]; then
    start_x_session || return 1   # a display of its own, to lose
  fi
  start data.bin fifo || return 1
  xdotool key ctrl+a
  xdotool type --delay 15 mid.zip
  sleep 0.2
  xdotool key Return
  packer=$(packer_of "$pid") || { echo "$how: no packer started" >&2; return 1; }
  # 7-Zip has made its archive file and waits on the FIFO.
  for tries in $(seq 100); do
    [ "$(files_in_target)" -gt 0 ] && break
    sleep 0.05
  done
  kills=$((kills + 1))
  if [ "$how" = display ]; then
    local server=${x_session_pids[${#x_session_pids[@]} - 1]}
    kill -9 "$server"
    wait "$server" 2>/dev/null
    unset 'x_session_pids[${#x_session_pids[@]}-1]'
    x_session_pids=("${x_session_pids[@]}")
    export DISPLAY=$main_display
  else
    kill -"$how" "$pid"
  fi
  ended_within "$pid" || { not_ended=$((not_ended + 1)); kill -9 "$pid"; }
  wait "$pid" 2>/dev/null
  if ! ended_within "$packer"; then
    packers_left=$((packers_left + 1))
    echo "$how: 7-Zip still runs after the program ended" >&2
    kill -9 "$packer"
  fi
  if [ -e "$dir/target/mid.zip" ]; then
    at_chosen_name=$((at_chosen_name + 1))
    echo "$how: a partial archive stands at the chosen name" >&2
  fi
  if [ "$how" = KILL ]; then
    # Only the next start can know what a killed one left.
    start || return 1
    xdotool key Escape
    ended_within "$pid" || kill "$pid"
    wait "$pid" 2>/dev/null
  fi
  local left
  left=$(files_in_target)
  if [ "$left" -gt 0 ]; then
    leftovers=$((leftovers + left))
    echo "$how: left in the place: $(ls -A "$dir/target" | tr '\n' ' ')" >&2
  fi
}

# Ended by `signal` while idle after the window was made wider: the width is saved.
idle() {
  local signal=$1
  new_dir
  start data.bin || return 1
  xdotool windowsize "$window" 500 125
  sleep 0.5
  kills=$((kills + 1))
  kill -"$signal" "$pid"
  ended_within "$pid" || { not_ended=$((not_ended + 1)); kill -9 "$pid"; }
  wait "$pid" 2>/dev/null
  if ! tr -d '\r' <"$dir/prog/Quillbox.ini" | grep -qx 'Width=500'; then
    settings_lost=$((settings_lost + 1))
    echo "idle $signal: the run's settings were not saved" >&2
  fi
}

for round in $(seq "$rounds"); do
  for how in KILL TERM HUP INT display; do mid_pack "$how"; done
  for signal in TERM HUP INT; do idle "$signal"; done
done

echo "ended mid-pack: $starts starts, $kills ends from outside: $at_chosen_name partial archives at the chosen name, $packers_left packers left running, $leftovers files left over, $settings_lost runs' settings lost, $not_ended starts that did not end"
[ $((at_chosen_name + packers_left + leftovers + settings_lost + not_ended)) -eq 0 ]
