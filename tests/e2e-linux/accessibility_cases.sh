# End-to-end cases of the program as a screen reader and a keyboard user
# meet it: a private D-Bus session with the AT-SPI bus, the window's
# accessible tree read through AT-SPI (accessible_tree.py) against a table,
# folded and open, and the program driven by keys alone. Sourced by e2e.sh
# after x_session.sh and program_cases.sh.

accessibility_python=${QUILLBOX_PYTHON:-/usr/bin/python3}
accessible_tree="$(dirname "${BASH_SOURCE[0]}")/accessible_tree.py"
session_bus_pid=""
focus_log=""
follow_pid=""

# A session bus of the tests' own; the AT-SPI bus is started on it by
# D-Bus activation when the program's GTK asks for it, and ends with it.
start_session_bus() {
  local addressFile
  addressFile=$(mktemp)
  dbus-daemon --session --nofork --print-address=3 3>"$addressFile" >/dev/null 2>&1 &
  session_bus_pid=$!
  x_session_pids+=($session_bus_pid)
  for _ in $(seq 50); do [ -s "$addressFile" ] && break; sleep 0.1; done
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$addressFile")
  rm -f "$addressFile"
  [ -n "$DBUS_SESSION_BUS_ADDRESS" ]
}

stop_session_bus() {
  [ -n "$session_bus_pid" ] || return 0
  kill "$session_bus_pid" 2>/dev/null
  wait "$session_bus_pid" 2>/dev/null
  session_bus_pid=""
  unset DBUS_SESSION_BUS_ADDRESS
}

accessible() { "$accessibility_python" "$accessible_tree" "$@"; }

# The tree, with the packer's command (its path differs from machine to machine) as a word.
tree_of_program() {
  accessible tree "$program_pid" | sed -E 's/^label\|[^|]*%zipfile%[^|]*\|/label|<packer command>|/'
}

# Starts the program with the screen readers' bridge on, and follows its focus.
start_program_for_readers() {
  local bridge=$NO_AT_BRIDGE
  unset NO_AT_BRIDGE
  start_program "$@"
  local started=$?
  export NO_AT_BRIDGE=$bridge
  [ "$started" = 0 ] || return 1
  accessible wait "$program_pid" || { echo "the window is not in the accessible tree" >&2; return 1; }
  focus_log=$(mktemp)
  # Python itself in the background, not a subshell around it, so that its pid is the follower's.
  "$accessibility_python" "$accessible_tree" follow "$program_pid" 120 >"$focus_log" 2>&1 &
  follow_pid=$!
  wait_for_line "$focus_log" '^following' || return 1
}

stop_following() {
  [ -n "$follow_pid" ] || return 0
  kill "$follow_pid" 2>/dev/null
  wait "$follow_pid" 2>/dev/null
  follow_pid=""
  rm -f "$focus_log"
}

focused() { tail -n 1 "$focus_log"; }

# Presses a key and waits until the focus is on `role|name`.
press_until_focus() {
  local key=$1 wanted=$2 tries
  for tries in $(seq 15); do
    [ "$(focused)" = "$wanted" ] && return 0
    xdotool key "$key"
    sleep 0.25
  done
  [ "$(focused)" = "$wanted" ] || { echo "no focus on $wanted, but on $(focused)" >&2; return 1; }
}

# Tab from where the focus is until it comes back: the objects on the way.
tab_order() {
  local start line lines=() count
  start=$(focused)
  for _ in $(seq 20); do
    count=$(line_count "$focus_log")
    xdotool key Tab
    wait_for_line "$focus_log" '.' "$count" || break
    sleep 0.1
    line=$(focused)
    [ "$line" = "$start" ] && break
    lines+=("$line")
  done
  printf '%s\n' "${lines[@]}"
}

same_lines() {
  local what=$1 got=$2 wanted=$3
  [ "$got" = "$wanted" ] && return 0
  echo "$what differs (< got, > wanted):" >&2
  diff <(echo "$got") <(echo "$wanted") >&2
  return 1
}

folded_tree=$(cat <<'TABLE'
push button|Place|focusable||Browse
combo box|Place||Place|Place of ZIP file; right click for menu
check box|Keep|focusable disabled||Keep in List of places?
label|Name|||
text|Name|focusable focused|Name|Type a name in front of .zip
push button|Choose an existing archive|focusable disabled||No archive in this place
push button|Create/Open|focusable disabled||Type a name in front of .zip
status bar|1 items in packing list|||
push button|Show settings|focusable||Settings (F4)
TABLE
)
readonly folded_tree

open_tree=$(cat <<'TABLE'
push button|Place|focusable||Browse
combo box|Place||Place|Place of ZIP file; right click for menu
check box|Keep|focusable disabled||Keep in List of places?
label|Name|||
text|Name|focusable focused|Name|Type a name in front of .zip
push button|Choose an existing archive|focusable disabled||No archive in this place
push button|Create/Open|focusable disabled||Type a name in front of .zip
status bar|1 items in packing list|||
push button|Hide settings|focusable||Settings (F4)
label|ZIP command:|||
label|<packer command>||ZIP command:|
push button|Locate the packer|focusable disabled||Locate the 7-Zip program
panel|||Open with:|
label|Open with:|||
radio button|Default|focusable||
radio button|Files|focusable||
radio button|viewe|focusable||
push button|Locate the viewer|focusable||Locate the archive viewer
check box|One archive per item|focusable||Each item of the packing list becomes an archive of its own, named after it
check box|Start in the items' folder|focusable||Start with the folder that holds the items as the place
label|Compression:|||
combo box|Compression||Compression:|Compression level; Store for files already compressed, such as photos and videos
push button|Password...|focusable||No password: the archive is not encrypted
check box|Remember window position (default: centered)|focusable||
label|Quillbox 1.00 b13, Unicode, x64|||
TABLE
)
readonly open_tree

folded_tabs=$(cat <<'TABLE'
push button|Show settings
push button|Place
toggle button|Place
TABLE
)
readonly folded_tabs

open_tabs=$(cat <<'TABLE'
push button|Hide settings
radio button|Default
radio button|Files
radio button|viewe
push button|Locate the viewer
check box|One archive per item
check box|Start in the items' folder
toggle button|Compression
push button|Password...
check box|Remember window position (default: centered)
push button|Place
toggle button|Place
TABLE
)
readonly open_tabs

# A program with two places and a viewer of its own, `Selected` ${1:-0}.
new_reader_program() {
  new_program
  write_settings "[Viewer]" "Selected=${1:-0}" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/" \
    "mru2=$program_dir/home/"
  printf 'one\n' >"$program_dir/one.txt"
}

# Every gadget's role, name, states, label and tooltip, folded and open; folded,
# nothing below the window's edge can take the focus, and Tab passes only
# what is seen.
case_accessible_tree_and_tab_order() {
  new_reader_program
  start_program_for_readers "$program_dir/one.txt" || return 1
  local result=0
  same_lines "the folded tree" "$(tree_of_program)" "$folded_tree" || result=1
  [ "$(focused)" = following ] || [ "$(focused)" = "text|Name" ] || { echo "started on $(focused)" >&2; result=1; }
  press_until_focus Tab "text|Name" || result=1
  same_lines "the folded Tab order" "$(tab_order)" "$folded_tabs" || result=1
  xdotool key F4
  sleep 0.5
  read_geometry "$program_window"
  [ "$HEIGHT" = "$opened_height" ] || { echo "F4 opened to $HEIGHT" >&2; result=1; }
  same_lines "the open tree" "$(tree_of_program)" "$open_tree" || result=1
  same_lines "the open Tab order" "$(tab_order)" "$open_tabs" || result=1
  screenshot "$program_window" "$artefacts/readers-open$suffix.png"
  xdotool key F4
  sleep 0.5
  same_lines "the folded tree again" "$(tree_of_program)" "$folded_tree" || result=1
  stop_following
  xdotool key Escape
  program_ended || result=1
  return $result
}

# A whole pack by keys alone: F4, Tab to the other viewer and Space, F4
# (the focus leaves the folding panel for the toggle), Alt+N to the name,
# the name, Return.
case_keyboard_alone_packs_with_the_chosen_viewer() {
  new_reader_program
  start_program_for_readers "$program_dir/one.txt" || return 1
  local result=0
  xdotool key F4
  press_until_focus Tab "radio button|viewe" || result=1
  xdotool key space
  sleep 0.2
  xdotool key F4
  sleep 0.4
  [ "$(focused)" = "push button|Show settings" ] || { echo "folded with the focus on $(focused)" >&2; result=1; }
  xdotool key alt+n
  sleep 0.3
  [ "$(focused)" = "text|Name" ] || { echo "Alt+N gave the focus to $(focused)" >&2; result=1; }
  stop_following
  type_name keys.zip
  xdotool key Return
  program_ended || return 1
  [ "$(7z l -ba "$program_dir/target/keys.zip" | sed 's/.* //')" = one.txt ] || { ls -la "$program_dir/target" >&2; result=1; }
  grep -qx "$program_dir/target/keys.zip" "$program_dir/viewer-ran.txt" 2>/dev/null || { echo "the viewer did not run" >&2; result=1; }
  settings | grep -qx 'Selected=2' || { settings >&2; result=1; }
  return $result
}

# The place menu by Shift+F10 and the Menu key on the list, Escape back to
# the list; the picker by the Menu key on the name, its item by Return.
case_menus_by_keyboard() {
  new_reader_program 2
  # Once the first place is removed, the items' folder is the place; an archive waits there.
  (cd "$program_dir" && 7z a -bso0 old.zip viewer.sh >/dev/null)
  start_program_for_readers "$program_dir/one.txt" || return 1
  local result=0
  press_until_focus shift+Tab "toggle button|Place" || result=1
  xdotool key shift+F10
  sleep 0.4
  [ "$(focused)" != "toggle button|Place" ] || { echo "Shift+F10 opened no menu" >&2; result=1; }
  xdotool key Escape
  sleep 0.4
  [ "$(focused)" = "toggle button|Place" ] || { echo "after Escape the focus is on $(focused)" >&2; result=1; }
  kill -0 "$program_pid" 2>/dev/null || { echo "Escape in the menu ended the program" >&2; return 1; }
  # "Remove from list", the first item.
  xdotool key Menu
  sleep 0.4
  xdotool key Down Return
  sleep 0.4
  press_until_focus Tab "text|Name" || result=1
  xdotool key Menu
  sleep 0.4
  xdotool key Down Return
  sleep 0.4
  stop_following
  # The picked name acts on the archive there: the file is added to it.
  xdotool key Return
  program_ended || return 1
  7z l -ba "$program_dir/old.zip" 2>/dev/null | grep -q 'one.txt$' || { echo "nothing was added to old.zip" >&2; result=1; }
  if settings | grep -q "=$program_dir/target/\$"; then settings >&2; result=1; fi
  return $result
}

run_accessibility_cases() {
  [ -x "$accessibility_python" ] && "$accessibility_python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || {
    echo "FAIL accessibility: no Python with the AT-SPI bindings ($accessibility_python)"
    tests_failed=$((tests_failed + 1))
    failed_names+=("accessibility: AT-SPI bindings")
    return 1
  }
  start_session_bus || { echo "no session bus" >&2; return 1; }
  # A case that fails half-way leaves no follower behind.
  readers_check() { check "$@"; stop_following; }
  readers_check "readers: the accessible tree and the Tab order, folded and open, against the table" \
    case_accessible_tree_and_tab_order
  readers_check "readers: a whole pack by the keyboard alone, with the viewer chosen on the way" \
    case_keyboard_alone_packs_with_the_chosen_viewer
  readers_check "readers: Shift+F10 and the Menu key open the place menu and the picker; Escape gives the focus back" \
    case_menus_by_keyboard
  stop_session_bus
}
