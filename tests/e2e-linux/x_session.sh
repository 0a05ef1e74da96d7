# A virtual X server for the end-to-end tests, optionally with a window
# manager, and what a test needs to act on windows there. Sourced by the
# test files; every process it starts is ended by stop_x_session.

# No accessibility bus, no desktop settings daemon: nothing outlives a test.
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GDK_BACKEND=x11
unset WAYLAND_DISPLAY

x_session_pids=()

# Starts Xvfb on a free display (with -noreset, so each start of a GTK
# program does not pay GDK's GL probe again) and exports DISPLAY. Xvfb picks
# the display itself and writes its number to fd 3: two sessions started at
# the same moment (by other test runs on the machine) never share one.
start_x_session() {
  local numberFile tries
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${x_screen:-1280x800x24}" 3>"$numberFile" >/dev/null 2>&1 &
  x_session_pids+=($!)
  for tries in $(seq 100); do
    [ -s "$numberFile" ] && break
    sleep 0.1
  done
  if ! [ -s "$numberFile" ]; then
    rm -f "$numberFile"
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$numberFile")"
  rm -f "$numberFile"
  for tries in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not answer on $DISPLAY" >&2
  return 1
}

window_manager_pid=""

start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  window_manager_pid=$!
  x_session_pids+=($window_manager_pid)
  local tries
  for tries in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  return 1
}

# Ends the window manager; it leaves its _NET_SUPPORTING_WM_CHECK behind.
stop_window_manager() {
  [ -n "$window_manager_pid" ] || return 0
  kill "$window_manager_pid" 2>/dev/null
  wait "$window_manager_pid" 2>/dev/null
  window_manager_pid=""
}

stop_x_session() {
  local pid
  for ((i = ${#x_session_pids[@]} - 1; i >= 0; i--)); do
    pid=${x_session_pids[i]}
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  x_session_pids=()
}

has_window_manager() { [ -n "$window_manager_pid" ]; }

# The id of the window titled exactly "Quillbox ", waiting for it to be shown.
quillbox_window() {
  local tries id
  for tries in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '^Quillbox $' 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# Without a window manager nobody gives a new window the keyboard: the
# test does, as a user clicking into it would.
focus_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.1
}

# Sets X, Y (client area's top-left on the screen), WIDTH and HEIGHT of a
# window. From xwininfo: xdotool counts a reparenting frame's offset twice.
read_geometry() {
  local info
  info=$(xwininfo -id "$1")
  X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# Waits until `file` has a line matching the extended regex `pattern`,
# after its first `from` lines (default 0).
wait_for_line() {
  local file=$1 pattern=$2 from=${3:-0} tries
  for tries in $(seq 100); do
    tail -n +$((from + 1)) "$file" 2>/dev/null | grep -aEq -- "$pattern" && return 0
    sleep 0.05
  done
  return 1
}

# Waits until the window's client area is `height` pixels high; false (the
# geometry read as it last was) when it does not get there.
wait_for_height() {
  local window=$1 height=$2 tries
  for tries in $(seq 100); do
    read_geometry "$window"
    [ "$HEIGHT" = "$height" ] && return 0
    sleep 0.05
  done
  return 1
}

# Waits until `file` has at least `count` lines matching `pattern`.
wait_for_count() {
  local file=$1 pattern=$2 count=$3 tries
  for tries in $(seq 100); do
    [ "$(grep -acE -- "$pattern" "$file" 2>/dev/null)" -ge "$count" ] && return 0
    sleep 0.05
  done
  return 1
}

line_count() { wc -l <"$1"; }

# Waits until the process ends; false when it is still running after a while.
wait_for_exit() {
  local pid=$1 tries
  for tries in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

# Clicks at a point of the window's client area.
click_at() {
  local window=$1 x=$2 y=$3 button=${4:-1}
  read_geometry "$window"
  # --sync waits for the pointer to move, for 15 s when it is there already.
  local at
  at=$(xdotool getmouselocation 2>/dev/null | sed -n 's/^x:\([0-9]*\) y:\([0-9]*\) .*/\1 \2/p')
  if [ "$at" != "$((X + x)) $((Y + y))" ]; then
    xdotool mousemove --sync $((X + x)) $((Y + y)) 2>/dev/null || xdotool mousemove $((X + x)) $((Y + y))
  fi
  sleep 0.05
  xdotool click "$button"
  sleep 0.1
}

# Drags `paths` with the real drag source onto a point of the window.
drag_onto() {
  local source=$1 window=$2 x=$3 y=$4
  shift 4
  local log
  log=$(mktemp)
  "$source" "$@" >"$log" 2>&1 &
  local pid=$!
  wait_for_line "$log" '^ready' || { kill "$pid"; rm -f "$log"; return 1; }
  sleep 0.5
  local source_window
  source_window=$(xdotool search --onlyvisible --name '^drag source$' | head -n1)
  read_geometry "$source_window"
  local from_x=$((X + 50)) from_y=$((Y + 50))
  read_geometry "$window"
  local to_x=$((X + x)) to_y=$((Y + y)) step
  xdotool mousemove "$from_x" "$from_y"
  sleep 0.1
  xdotool mousedown 1
  for step in $(seq 1 12); do
    xdotool mousemove $((from_x + step * (to_x - from_x) / 12)) $((from_y + step * (to_y - from_y) / 12))
    sleep 0.04
  done
  sleep 0.3
  xdotool mouseup 1
  wait_for_exit "$pid" || kill "$pid" 2>/dev/null
  local result=0
  grep -q '^drag ended' "$log" && ! grep -q '^drag failed' "$log" || { cat "$log" >&2; result=1; }
  rm -f "$log"
  return $result
}

# A screenshot of the window's area (with its frame when there is one).
screenshot() {
  local window=$1 file=$2
  import -window "$window" -frame "$file" 2>/dev/null || import -window root "$file"
}

# --- counting ---------------------------------------------------------------
tests_passed=0
tests_failed=0
failed_names=()

# check NAME COMMAND...: runs the command and records the outcome.
check() {
  local name=$1
  shift
  # E2E_ONLY (an extended regex) runs only the cases it matches.
  if [ -n "${E2E_ONLY:-}" ] && ! [[ $name =~ $E2E_ONLY ]]; then return 0; fi
  local started
  started=$(date +%s%N)
  "$@"
  local outcome=$?
  # Each case's wall time, for finding what keeps the stage waiting.
  echo "$(( ($(date +%s%N) - started) / 1000000 )) ms  $name" >>"${artefacts:-/tmp}/case-times.txt"
  if [ $outcome -eq 0 ]; then
    echo "ok   $name"
    tests_passed=$((tests_passed + 1))
  else
    echo "FAIL $name"
    tests_failed=$((tests_failed + 1))
    failed_names+=("$name")
  fi
}
