# End-to-end cases of the program on a Wayland-only session: a headless
# weston and no X display; and with no display at all. Sourced by e2e.sh
# after program_cases.sh (whose program folders these use).

wayland_pid=""
wayland_socket=""

# start_wayland_session [WESTON_OPTION...]: a weston of its own (headless
# unless the options name another back end); sets wayland_pid and
# wayland_socket, and wayland_log to its log.
start_wayland_session() {
  local runtime
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  wayland_log="$runtime/weston.log"
  [ $# -gt 0 ] || set -- --backend=headless-backend.so
  XDG_RUNTIME_DIR="$runtime" weston "$@" --socket=quillbox-e2e --idle-time=0 --no-config >"$wayland_log" 2>&1 &
  wayland_pid=$!
  wayland_socket="$runtime/quillbox-e2e"
  local tries
  for tries in $(seq 200); do
    [ -S "$wayland_socket" ] && return 0
    sleep 0.05
  done
  cat "$wayland_log" >&2
  return 1
}

stop_wayland_session() {
  [ -n "$wayland_pid" ] || return 0
  kill "$wayland_pid" 2>/dev/null
  wait "$wayland_pid" 2>/dev/null
  rm -rf "$(dirname "$wayland_socket")"
  wayland_pid=""
}

# Runs a command (the program, with variables before it) with the program
# folder's home, runtime and configuration, and no display of any kind.
without_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u GDK_BACKEND HOME="$program_dir/home" XDG_RUNTIME_DIR="$program_dir/run" \
    XDG_CONFIG_HOME="$program_dir/config" "$@"
}

# The window maps (a toplevel titled "Quillbox " gets its first buffer) and
# the packing list is written; a second start's file is handed over to it.
case_wayland_window_maps_and_list_is_written() {
  new_program
  write_settings "[MRU]" "mru1=$program_dir/target/"
  printf 'x\n' >"$program_dir/one.txt"
  without_display WAYLAND_DISPLAY="$wayland_socket" WAYLAND_DEBUG=client "$program_dir/prog/quillbox" \
    "$program_dir/one.txt" >/dev/null 2>"$program_dir/protocol.txt" &
  program_pid=$!
  local result=0
  wait_for_line "$program_dir/protocol.txt" 'xdg_toplevel@[0-9]+\.set_title\("Quillbox "\)' ||
    { echo "no toplevel titled Quillbox" >&2; result=1; }
  wait_for_line "$program_dir/protocol.txt" 'wl_surface@[0-9]+\.attach\(wl_buffer@' ||
    { echo "the window got no buffer" >&2; result=1; }
  local list
  # In the private folder of this user and display.
  list=$(find "$program_dir/run" -name PackList.txt 2>/dev/null | head -n1)
  grep -aq "$program_dir/one.txt" "$list" 2>/dev/null || { echo "no packing list with one.txt" >&2; result=1; }
  kill -0 "$program_pid" 2>/dev/null || { echo "the program ended" >&2; result=1; }
  # A second start hands its file over to the running window, which adds it
  # to its packing list, and ends.
  printf 'y\n' >"$program_dir/other.txt"
  without_display WAYLAND_DISPLAY="$wayland_socket" timeout 20 "$program_dir/prog/quillbox" "$program_dir/other.txt" \
    >/dev/null 2>&1 || { echo "the second start failed or did not end" >&2; result=1; }
  wait_for_line "$list" "$program_dir/other.txt" || { echo "the second start's file is not in the list" >&2; result=1; }
  grep -aq "$program_dir/one.txt" "$list" 2>/dev/null || { echo "the first file left the list" >&2; result=1; }
  kill -0 "$program_pid" 2>/dev/null || { echo "the running window ended" >&2; result=1; }
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  return $result
}

# With no display at all: the reason on the error output, exit code 1, and
# nothing written (no private folder, no configuration).
case_no_display_at_all() {
  new_program
  rmdir "$program_dir/run" "$program_dir/config"
  printf 'x\n' >"$program_dir/one.txt"
  local status
  without_display "$program_dir/prog/quillbox" "$program_dir/one.txt" >"$program_dir/out.txt" 2>"$program_dir/err.txt"
  status=$?
  local result=0
  [ "$status" = 1 ] || { echo "exit code $status" >&2; result=1; }
  [ "$(cat "$program_dir/err.txt")" = "quillbox: cannot open display" ] || { cat "$program_dir/err.txt" >&2; result=1; }
  [ ! -s "$program_dir/out.txt" ] || result=1
  [ ! -e "$program_dir/run" ] && [ ! -e "$program_dir/config" ] && [ ! -e "$program_dir/prog/Quillbox.ini" ] ||
    { echo "something was written" >&2; result=1; }
  return $result
}

run_wayland_cases() {
  check "wayland: no display at all says so and ends with 1, writing nothing" case_no_display_at_all
  if ! start_wayland_session; then
    check "wayland: a headless compositor starts" false
    return
  fi
  check "wayland: the window maps, the packing list is written, a second start is handed over" \
    case_wayland_window_maps_and_list_is_written
  stop_wayland_session
}
