# End-to-end cases of the program on GTK's Wayland back end, with input: a
# weston compositor nested in the virtual X server (its X11 back end), so
# that xdotool's keys and clicks reach the program through weston, and the
# X server's screenshots show what weston composed. Sourced by e2e.sh after
# program_cases.sh (whose program folders these use), x_session.sh and
# wayland_cases.sh.

# weston on its X11 back end (start_wayland_session, from wayland_cases.sh).
# Its output is smaller than the X screen: the pointer then enters it from
# outside, which is when weston starts following it.
start_nested_wayland() {
  start_wayland_session --backend=x11-backend.so --width=1600 --height=1300 || return 1
  # The desktop shell draws its panel once it runs: weston is ready then.
  local tries
  for tries in $(seq 200); do
    grep -q 'launching.*desktop-shell' "$wayland_log" && break
    sleep 0.05
  done
  xdotool mousemove 1690 1390
  sleep 0.1
  xdotool mousemove 800 700
  sleep 0.2
}

# The program on the nested compositor, with the program folder's home,
# runtime and configuration, and no X display.
start_wayland_program() {
  env -u DISPLAY GDK_BACKEND=wayland WAYLAND_DISPLAY="$wayland_socket" HOME="$program_dir/home" \
    XDG_RUNTIME_DIR="$program_dir/run" XDG_CONFIG_HOME="$program_dir/config" "$@" "$program_dir/prog/quillbox" \
    "$program_dir/one.txt" >"$program_dir/output.txt" 2>&1 &
  program_pid=$!
}

# The box of the window's client area on the screen as WxH+X+Y: what the
# theme's window background (Adwaita's #F6F5F4) covers. GTK draws its own
# title bar above it in another colour, and the desktop behind is darker.
nested_box() {
  import -window root png:- 2>/dev/null | convert png:- -fill black +opaque "$1" -format '%@' info:- 2>/dev/null
}

# Waits until the client area has the size WxH; sets BOX to its box.
wait_for_client_size() {
  local want=$1 tries
  for tries in $(seq 60); do
    BOX=$(nested_box '#F6F5F4')
    [ "${BOX%%+*}" = "$want" ] && return 0
    sleep 0.1
  done
  echo "the client area is $BOX, not $want" >&2
  return 1
}

# Clicks at a point of the client area in BOX.
click_in_box() {
  local rest=${BOX#*+}
  local left=${rest%%+*} top=${rest#*+}
  xdotool mousemove $((left + $1)) $((top + $2))
  sleep 0.15
  xdotool click 1
}

# Drags the window by GTK's own title bar (just above the client area in
# BOX) to the top of the output, so that the opened panel has room below it:
# weston places a new window anywhere, and keeps a window within its output.
drag_box_to_top() {
  local rest=${BOX#*+}
  local left=${rest%%+*} top=${rest#*+} size=${BOX%%+*}
  local width=${size%x*}
  local x=$((left + width / 2)) y=$((top - 12))
  xdotool mousemove "$x" "$y"
  sleep 0.15
  xdotool mousedown 1
  local step
  for step in 1 2 3 4 5 6; do
    xdotool mousemove "$x" $((y - step * (y - 120) / 6))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.3
}

# At scale 1 and 2: the client area is the X11 window's size, folded and
# with the panel opened by the toggle; Escape stores the width the user saw.
case_wayland_client_size_and_toggle() {
  local result=0 scale
  for scale in 1 2; do
    new_program
    write_settings "[MRU]" "mru1=$program_dir/target/"
    printf 'x\n' >"$program_dir/one.txt"
    start_wayland_program GDK_DPI_SCALE=$scale
    local width height expanded
    width=$(scaled 380 "$scale") height=$(scaled 125 "$scale") expanded=$(scaled "$opened_height" "$scale")
    wait_for_client_size "${width}x$height" || result=1
    sleep 0.5  # the first frame's states settled
    drag_box_to_top
    wait_for_client_size "${width}x$height" || result=1
    import -window root "$artefacts/wayland-$scale-collapsed.png"
    click_in_box "$(scaled 25 "$scale")" "$(scaled 117 "$scale")"
    wait_for_client_size "${width}x$expanded" || { echo "at $scale the toggle did not open the panel" >&2; result=1; }
    import -window root "$artefacts/wayland-$scale-expanded.png"
    xdotool key Escape
    program_ended || { echo "at $scale Escape did not end the program" >&2; result=1; }
    settings | grep -qx 'Width=380' || { echo "at $scale:" >&2; settings >&2; result=1; }
  done
  return $result
}

# Ten starts ended with Escape leave the stored width as the user left it.
case_wayland_width_stays_over_ten_starts() {
  new_program
  write_settings "[Main]" "Width=420" "[MRU]" "mru1=$program_dir/target/"
  printf 'x\n' >"$program_dir/one.txt"
  local result=0 start
  for start in $(seq 10); do
    start_wayland_program
    wait_for_client_size "420x125" || { echo "start $start" >&2; result=1; }
    xdotool key Escape
    program_ended || { echo "start $start did not end" >&2; result=1; }
  done
  settings | grep -qx 'Width=420' || { settings >&2; result=1; }
  return $result
}

# A name typed and Return: the archive is packed, the viewer called, the program ends.
case_wayland_pack() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  printf 'x\n' >"$program_dir/one.txt"
  start_wayland_program
  wait_for_client_size "380x125" || return 1
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 15 "wayland.zip"
  sleep 0.2
  xdotool key Return
  program_ended || return 1
  7z l "$program_dir/target/wayland.zip" 2>/dev/null | grep -q ' one.txt$' || { echo "no archive with one.txt" >&2; return 1; }
  grep -qx "$program_dir/target/wayland.zip" "$program_dir/viewer-ran.txt" || return 1
}

run_wayland_input_cases() {
  if ! start_nested_wayland; then
    check "wayland with input: weston nested in the X server starts" false
    return
  fi
  check "wayland with input: client size at scale 1 and 2, the toggle opens the panel, Width kept" \
    case_wayland_client_size_and_toggle
  check "wayland with input: ten starts ended with Escape keep the stored width" \
    case_wayland_width_stays_over_ten_starts
  check "wayland with input: a typed name and Return pack" case_wayland_pack
  stop_wayland_session
}
