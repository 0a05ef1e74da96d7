# End-to-end cases of the GTK toolkit alone, through toolkit_driver (the
# whole gadget table, every event printed). Sourced by e2e.sh after
# x_session.sh; needs $bin (the built helpers) and $artefacts.

driver_log=""
driver_pid=""
driver_window=""

start_driver() {
  driver_log=$(mktemp)
  "$bin/toolkit_driver" window >"$driver_log" 2>&1 &
  driver_pid=$!
  wait_for_line "$driver_log" '^ready' || return 1
  driver_window=$(quillbox_window) || return 1
  has_window_manager || focus_window "$driver_window"
  sleep 0.2
}

stop_driver() {
  if kill -0 "$driver_pid" 2>/dev/null; then
    "$bin/x_tool" close "$driver_window"
    wait_for_exit "$driver_pid" || kill "$driver_pid"
  fi
  wait "$driver_pid" 2>/dev/null
  rm -f "$driver_log"
}

# The events since the driver said "ready".
events() { sed -n '/^ready$/,$p' "$driver_log" | tail -n +2; }

# Geometry as the driver measured it after a Return.
layout_holds() {
  local from
  from=$(line_count "$driver_log")
  xdotool key Return
  wait_for_line "$driver_log" '^(geometry ok|geometry [0-9]+ at)' "$from" || return 1
  if tail -n +$((from + 1)) "$driver_log" | grep '^geometry [0-9]' >&2; then return 1; fi
}

case_layout_and_panel() {
  start_driver || return 1
  local result=0
  layout_holds || result=1
  # The folded panel's widgets, made after the first map, show what was set
  # on them before it.
  events | grep -qxF 'panel option 1 command 7z a "%zipfile%" @%temp%/PackList.txt' ||
    { echo "the panel lost what was set on it before the window showed: $(events | grep '^panel')" >&2; result=1; }
  read_geometry "$driver_window"
  [ "$WIDTH" = 380 ] && [ "$HEIGHT" = 125 ] || { echo "opened at ${WIDTH}x$HEIGHT" >&2; result=1; }
  screenshot "$driver_window" "$artefacts/toolkit-collapsed$suffix.png"
  # The clickable text folds the panel out, and in again.
  click_at "$driver_window" 25 117
  wait_for_line "$driver_log" "^sized 380x$opened_height" || result=1
  wait_for_height "$driver_window" "$opened_height" || { echo "expanded to ${WIDTH}x$HEIGHT" >&2; result=1; }
  layout_holds || result=1
  screenshot "$driver_window" "$artefacts/toolkit-expanded$suffix.png"
  click_at "$driver_window" 25 117
  wait_for_line "$driver_log" '^sized 380x125' || result=1
  stop_driver
  return $result
}

case_tab_and_focus_kinds() {
  start_driver || return 1
  local result=0
  # Tab leaves the field (its own focus-lost kind), Shift+Tab comes back.
  xdotool key Tab
  wait_for_line "$driver_log" '^gadget 5 kind own-focus-lost$' || result=1
  local before
  before=$(grep -c '^gadget 5 kind own-focus-gained$' "$driver_log")
  xdotool key shift+Tab
  wait_for_count "$driver_log" '^gadget 5 kind own-focus-gained$' $((before + 1)) || result=1
  stop_driver
  return $result
}

case_tab_order_wraps() {
  start_driver || return 1
  local result=0
  # From the name field through every gadget that takes the focus (the
  # panels and the labels take none, nor does the folded panel's row) and
  # around to the name field again: thirty presses go round at least once
  # however many gadgets the window has.
  xdotool key $(printf 'Tab %.0s' $(seq 30))
  wait_for_count "$driver_log" '^gadget 5 kind own-focus-gained$' 2 ||
    { echo "the field got the focus $(grep -c '^gadget 5 kind own-focus-gained$' "$driver_log") times" >&2; result=1; }
  stop_driver
  return $result
}

case_keys_whatever_has_focus() {
  start_driver || return 1
  local result=0
  xdotool key Tab Tab   # the action button
  sleep 0.1
  xdotool key Return
  wait_for_line "$driver_log" '^menu 7$' || result=1
  events | grep -q '^gadget 7 kind clicked$' && result=1   # the key is the shortcut, not a click
  xdotool key Escape
  wait_for_line "$driver_log" '^menu 8$' || result=1
  wait_for_exit "$driver_pid" || result=1
  stop_driver
  return $result
}

case_right_click_menu() {
  start_driver || return 1
  local result=0
  click_at "$driver_window" 40 110 3   # background: no gadget
  sleep 0.2
  events | grep -q '^menu shown$' && result=1
  click_at "$driver_window" 200 27 3   # the list
  wait_for_line "$driver_log" '^right 2$' || result=1
  wait_for_line "$driver_log" '^menu shown$' || result=1
  sleep 0.3
  read_geometry "$driver_window"
  xdotool mousemove $((X + 230)) $((Y + 40))
  sleep 0.2
  xdotool click 1
  wait_for_line "$driver_log" '^menu 9$' || result=1
  wait_for_line "$driver_log" '^remove 0$' || result=1
  stop_driver
  return $result
}

case_drop_on_window_and_gadgets() {
  start_driver || return 1
  local result=0 folder="$scratch/drop here" odd
  odd="$scratch/$(printf 'caf\xe9') & more.txt"
  mkdir -p "$folder"
  : >"$odd"
  # On a gadget (the name field, which would otherwise take the text).
  drag_onto "$bin/drag_source" "$driver_window" 130 80 "$folder" "$odd" || result=1
  wait_for_line "$driver_log" '^dropped ' || result=1
  sleep 0.2
  local expected
  expected=$(printf 'dropped %s\ndropped %s' "$folder" "$odd")
  [ "$(grep -a '^dropped ' "$driver_log")" = "$expected" ] || { grep -a '^dropped ' "$driver_log" | od -c >&2; result=1; }
  grep -aq '^gadget 5 kind text-changed$' "$driver_log" && result=1   # nothing reached the field's text
  # On the background.
  local from
  from=$(line_count "$driver_log")
  drag_onto "$bin/drag_source" "$driver_window" 300 110 "$folder" || result=1
  wait_for_line "$driver_log" "^dropped $folder\$" "$from" || result=1
  # A web address first: it keeps its place as an empty path.
  from=$(line_count "$driver_log")
  drag_onto "$bin/drag_source" "$driver_window" 300 110 "https://example.org/page.zip" "$folder" || result=1
  wait_for_line "$driver_log" "^dropped $folder\$" "$from" || result=1
  expected=$(printf 'dropped \ndropped %s' "$folder")
  [ "$(tail -n +$((from + 1)) "$driver_log" | grep -a '^dropped ')" = "$expected" ] || result=1
  [ "$result" = 0 ] || cat -v "$driver_log" >&2
  stop_driver
  return $result
}

case_find_by_exact_title() {
  start_driver || return 1
  local result=0 found
  found=$("$bin/toolkit_driver" find 'Quillbox ')
  [ "$found" = "found $((driver_window))" ] || { echo "$found, window $driver_window" >&2; result=1; }
  [ "$("$bin/toolkit_driver" find 'Quillbox')" = "found 0" ] || result=1
  [ "$("$bin/toolkit_driver" find 'Quillbox  ')" = "found 0" ] || result=1
  if ! has_window_manager; then
    # A window manager that ended left its check window's id behind.
    "$bin/x_tool" stale-wm-check
    found=$("$bin/toolkit_driver" find 'Quillbox ')
    [ "$found" = "found $((driver_window))" ] || { echo "with a stale check: $found" >&2; result=1; }
  fi
  stop_driver
  return $result
}

case_linux_words_for_the_file_manager() {
  start_driver || return 1
  grep -qx 'file manager: Open in file manager | &Files' "$driver_log"
  local result=$?
  stop_driver
  return $result
}

# The program's own window at each text scale and in a dark theme: every
# gadget's text fits the gadget's scaled size, the command line's colours
# are readable on the theme's background, texts stand on their row's line,
# the panels are framed whole and the right-hand buttons lie inside them.
case_texts_fit_at_every_scale() {
  local result=0 scale output
  for scale in 1 1.25 1.5 2 dark; do
    if [ "$scale" = dark ]; then
      output=$(GTK_THEME=Adwaita:dark "$bin/toolkit_driver" fit 2>&1)
    else
      output=$(GDK_DPI_SCALE=$scale "$bin/toolkit_driver" fit 2>&1)
    fi
    fit_holds "" "$output" || { echo "at $scale: $output" >&2; result=1; }
  done
  return $result
}

# The driver's fit check said that every text is whole, the colours
# readable, the texts on their lines and the panels framed, in the catalog
# of LANGUAGE (empty: English).
fit_holds() {
  local language=$1 output=$2
  grep -qx "language $language" <<<"$output" && grep -qx 'fit ok' <<<"$output" &&
    grep -qx 'colours ok' <<<"$output" && grep -qx 'lines ok' <<<"$output" && grep -qx 'frames ok' <<<"$output"
}

# The languages of the fit check: the pseudo-language (every text about 40 %
# longer) and each one shipped (po/LINGUAS).
fit_languages() {
  echo en@pseudo
  sed 's/#.*//' "$here/../../po/LINGUAS"
}

# Every translated text whole in its gadget, the layout grown to fit it, at
# scale 1, 1.5 and 2.
case_translated_texts_fit_at_every_scale() {
  local result=0 language scale output
  for language in $(fit_languages); do
    for scale in 1 1.5 2; do
      output=$(GDK_DPI_SCALE=$scale "$bin/toolkit_driver" fit "$language" 2>&1)
      fit_holds "$language" "$output" || { echo "$language at $scale: $output" >&2; result=1; }
    done
  done
  return $result
}

# The check sees a cut text: without the layout's growth the pseudo-language's
# texts do not fit the table's gadgets, and it names them; each of them ends
# in an ellipsis where it is cut.
case_fit_check_finds_cut_texts() {
  local output
  output=$("$bin/toolkit_driver" fit en@pseudo no-growth 2>&1)
  grep -qx 'language en@pseudo' <<<"$output" && grep -q '^gadget [0-9]*: its text is [0-9x]* pixels and has' <<<"$output" &&
    ! grep -qx 'fit ok' <<<"$output" && ! grep -q 'shows no ellipsis' <<<"$output" || { echo "$output" >&2; return 1; }
}

# The warning message shows the theme's warning sign (GTK 3 draws none itself).
case_warning_message_shows_the_sign() {
  local output
  output=$(timeout 20 "$bin/toolkit_driver" message 2>&1)
  grep -qx 'message image dialog-warning from the theme' <<<"$output" && grep -qx 'message title Quillbox' <<<"$output" &&
    grep -qx 'message closed' <<<"$output" || { echo "$output" >&2; return 1; }
  # The first line is the headline, the rest the words under it, the details
  # folded behind "Details", the offer a button beside OK.
  grep -qx 'message headline Command line packer not defined' <<<"$output" &&
    grep -qx 'message words 7-Zip was not found.' <<<"$output" &&
    grep -qx 'message expander _Details' <<<"$output" && grep -qx 'message details /usr/bin/7z' <<<"$output" &&
    grep -qx 'message button Locate 7z.exe…' <<<"$output" && grep -qx 'message button _OK' <<<"$output" &&
    grep -qx 'message offer taken' <<<"$output" || { echo "$output" >&2; return 1; }
}

case_progress_bar_and_description() {
  local output
  output=$(timeout 20 "$bin/toolkit_driver" progress 2>&1)
  grep -qx 'bar is a progress bar' <<<"$output" && grep -qx 'bar visible 0' <<<"$output" &&
    grep -qx 'bar visible 1 fraction 0.42' <<<"$output" &&
    grep -qx 'name description Add .zip, .7z or .tar.gz to the name' <<<"$output" &&
    [ "$(grep '^bar visible' <<<"$output" | tail -n1)" = "bar visible 0" ] || { echo "$output" >&2; return 1; }
}

# The event contract every toolkit keeps, with the events as the window
# system hands them to GTK.
case_event_contract() {
  local output
  output=$(timeout 120 "$bin/toolkit_driver" contract 2>&1)
  grep -qx 'contract ok' <<<"$output" || { echo "$output" >&2; return 1; }
}

run_toolkit_cases() {
  check "toolkit: the event contract every toolkit keeps" case_event_contract
  check "toolkit: gadgets at the table's pixels, panel folds out and in" case_layout_and_panel
  check "toolkit: Tab leaves the name field and comes back with its focus kinds" case_tab_and_focus_kinds
  check "toolkit: Tab moves through the gadgets and wraps" case_tab_order_wraps
  check "toolkit: Return and Escape whatever has the focus" case_keys_whatever_has_focus
  check "toolkit: right button over the list shows the menu, not over the background" case_right_click_menu
  check "toolkit: dropped files and folders, in order, names kept whole" case_drop_on_window_and_gadgets
  check "toolkit: a window found by its exact title" case_find_by_exact_title
  check "toolkit: the file manager called by its Linux name" case_linux_words_for_the_file_manager
  check "toolkit: the warning message shows the theme's warning sign, its words, its details and its offer" \
    case_warning_message_shows_the_sign
  check "toolkit: a progress bar shown, filled and hidden; a gadget's accessible description" \
    case_progress_bar_and_description
  check "toolkit: no text cut at scale 1, 1.25, 1.5, 2 and in a dark theme; readable colours" case_texts_fit_at_every_scale
  # The fit check is the driver's own window, the same with a window manager or without.
  if [ "$suffix" = -none ]; then
    check "toolkit: no translated text cut, the layout grown for it, at scale 1, 1.5 and 2" \
      case_translated_texts_fit_at_every_scale
    check "toolkit: without the layout's growth the fit check finds the pseudo-language's texts cut" \
      case_fit_check_finds_cut_texts
  fi
}
