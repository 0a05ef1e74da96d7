# End-to-end cases of the real program: quillbox copied into a scratch
# folder beside its own Quillbox.ini, with the real 7-Zip, driven by keys,
# clicks and a real drag. Sourced by e2e.sh after x_session.sh; needs
# $build, $bin, $scratch and $artefacts.

program_dir=""
program_pid=""
# The client height with the settings panel open, at 96 dpi.
opened_height=314
program_window=""
case_number=0

# A fresh program folder, with a private home, runtime and configuration
# folder for it; then its settings file.
new_program() {
  case_number=$((case_number + 1))
  program_dir="$scratch/case$case_number"
  mkdir -p "$program_dir/prog" "$program_dir/home/Desktop" "$program_dir/config" "$program_dir/target"
  mkdir -p -m 0700 "$program_dir/run"
  # The program is the launcher and the window program it becomes, side by side.
  cp "$build/quillbox" "$build/quillbox-window" "$program_dir/prog/"
  # The viewer records what it was started with.
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/viewer-ran.txt"\n' "$program_dir" >"$program_dir/viewer.sh"
  chmod +x "$program_dir/viewer.sh"
}

write_settings() { printf '%s\r\n' "$@" >"$program_dir/prog/Quillbox.ini"; }

# program_path, when set, is the program's PATH.
program_path=""
run_program() {
  HOME="$program_dir/home" XDG_RUNTIME_DIR="$program_dir/run" XDG_CONFIG_HOME="$program_dir/config" \
    PATH="${program_path:-$PATH}" "$program_dir/prog/quillbox" "$@"
}

start_program() {
  run_program "$@" >"$program_dir/output.txt" 2>&1 &
  program_pid=$!
  program_window=$(quillbox_window) || return 1
  has_window_manager || focus_window "$program_window"
  sleep 0.3
}

# The program must end by itself (after Return or Escape); exit code 0.
program_ended() {
  wait_for_exit "$program_pid" || { kill "$program_pid"; return 1; }
  wait "$program_pid"
}

# The settings file without its CR LF line ends.
settings() { tr -d '\r' <"$program_dir/prog/Quillbox.ini"; }

type_name() {
  xdotool key ctrl+a
  xdotool type --delay 15 "$1"
  sleep 0.2
}

# A file and a folder holding a file, to pack.
make_two_items() {
  printf 'first\n' >"$program_dir/one.txt"
  mkdir -p "$program_dir/a folder"
  printf 'second\n' >"$program_dir/a folder/two words.txt"
}

case_pack_two_files() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  make_two_items
  start_program "$program_dir/one.txt" "$program_dir/a folder" || return 1
  screenshot "$program_window" "$artefacts/program-collapsed$suffix.png"
  type_name backup.zip
  xdotool key Return
  program_ended || return 1
  local listing
  listing=$(7z l -ba "$program_dir/target/backup.zip") || return 1
  grep -q ' one\.txt$' <<<"$listing" || { echo "$listing" >&2; return 1; }
  grep -q ' a folder/two words\.txt$' <<<"$listing" || { echo "$listing" >&2; return 1; }
  # The chosen viewer ran, with the new archive.
  wait_for_line "$program_dir/viewer-ran.txt" "^$program_dir/target/backup\\.zip\$"
}

# A tar.gz: 7-Zip writes the tar into a pipe and a second 7-Zip compresses
# it; tar itself reads the archive back.
case_tar_gz_pack() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  make_two_items
  start_program "$program_dir/one.txt" "$program_dir/a folder" || return 1
  type_name backup.tar.gz
  xdotool key Return
  program_ended || return 1
  local listing expected
  listing=$(tar -tzf "$program_dir/target/backup.tar.gz" | sort) || return 1
  expected=$(printf '%s\n' 'a folder/' 'a folder/two words.txt' one.txt)
  [ "$listing" = "$expected" ] || { echo "tar lists: $listing" >&2; return 1; }
  [ "$(tar -xzOf "$program_dir/target/backup.tar.gz" 'a folder/two words.txt')" = second ] || return 1
  wait_for_line "$program_dir/viewer-ran.txt" "^$program_dir/target/backup\\.tar\\.gz\$"
}

# One archive per item: two folders give two archives named after them, and
# the place opens in the file manager (a recording one) instead of a viewer.
case_one_archive_per_item_of_two_folders() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[Pack]" "OnePerItem=1" \
    "[MRU]" "mru1=$program_dir/target/"
  mkdir -p "$program_dir/home/.local/share/applications" "$program_dir/photos" "$program_dir/docs"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/files-ran.txt"\n' "$program_dir" >"$program_dir/files.sh"
  chmod +x "$program_dir/files.sh"
  printf '[Desktop Entry]\nType=Application\nName=Files\nExec=%s %%f\nMimeType=inode/directory;\n' \
    "$program_dir/files.sh" >"$program_dir/home/.local/share/applications/recording-files.desktop"
  printf '[Default Applications]\ninode/directory=recording-files.desktop\n' >"$program_dir/config/mimeapps.list"
  printf 'a\n' >"$program_dir/photos/a.jpg"
  printf 'x\n' >"$program_dir/docs/x.txt"
  start_program "$program_dir/photos" "$program_dir/docs" || return 1
  screenshot "$program_window" "$artefacts/program-one-per-item$suffix.png"
  # The name field's ".zip" gives the ending.
  xdotool key Return
  program_ended || return 1
  local result=0
  [ "$(ls "$program_dir/target" | tr '\n' ' ')" = "docs.zip photos.zip " ] || { ls "$program_dir/target" >&2; result=1; }
  [ "$(7z l -ba "$program_dir/target/photos.zip" | sed 's/.* //' | sort | tr '\n' ' ')" = "photos photos/a.jpg " ] || {
    7z l -ba "$program_dir/target/photos.zip" >&2; result=1; }
  [ "$(7z l -ba "$program_dir/target/docs.zip" | sed 's/.* //' | sort | tr '\n' ' ')" = "docs docs/x.txt " ] || {
    7z l -ba "$program_dir/target/docs.zip" >&2; result=1; }
  wait_for_line "$program_dir/files-ran.txt" "^$program_dir/target/?\$" || { echo "no file manager on the place" >&2; result=1; }
  [ ! -e "$program_dir/viewer-ran.txt" ] || { echo "the viewer ran" >&2; result=1; }
  return $result
}

case_empty_zip_without_files() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  start_program || return 1
  type_name empty.zip
  xdotool key Return
  program_ended || return 1
  [ "$(stat -c %s "$program_dir/target/empty.zip")" = 22 ] || return 1
  7z t "$program_dir/target/empty.zip" >/dev/null
}

case_escape_saves_width() {
  new_program
  write_settings "[Main]" "Width=380" "[MRU]" "mru1=$program_dir/target/"
  start_program || return 1
  xdotool windowsize "$program_window" 512 125
  sleep 0.5
  read_geometry "$program_window"
  [ "$WIDTH" = 512 ] || { echo "window is $WIDTH wide" >&2; return 1; }
  xdotool key Escape
  program_ended || return 1
  settings | grep -qx 'Width=512' || { settings >&2; return 1; }
}

# The packing list of the display the program runs on.
packing_list() { find "$program_dir/run" -name PackList.txt | head -n1; }

# The list's lines without the mark and the CR LF ends, sorted.
list_lines() { sed '1s/^\xEF\xBB\xBF//' "$1" | tr -d '\r' | sort; }

# Packs what the window holds into NAME in the target folder; `listing`
# then holds the archive's names, sorted.
listing=""
pack_into() {
  listing=""
  has_window_manager || focus_window "$program_window"
  type_name "$1"
  xdotool key Return
  program_ended || return 1
  listing=$(7z l -ba "$program_dir/target/$1" | sed 's/.* //' | sort)
}

case_second_start_hands_its_files_over() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  mkdir -p "$program_dir/elsewhere"
  printf 'x\n' >"$program_dir/one.txt"
  printf 'y\n' >"$program_dir/elsewhere/other.txt"
  start_program "$program_dir/one.txt" || return 1
  local first=$program_pid
  if has_window_manager; then
    xdotool windowminimize "$program_window"
    sleep 0.5
  else
    xdotool windowunmap "$program_window"   # out of sight, as an iconified window is
    sleep 0.3
  fi
  # Given relative to the later start's own folder.
  (cd "$program_dir/elsewhere" && run_program other.txt) >"$program_dir/second.txt" 2>&1 ||
    { echo "second start failed" >&2; return 1; }
  quillbox_window >/dev/null || { echo "the first window did not come back" >&2; return 1; }
  kill -0 "$first" || return 1
  screenshot "$program_window" "$artefacts/program-handed-over$suffix.png"
  pack_into both.zip || return 1
  [ "$listing" = "$(printf 'one.txt\nother.txt')" ] || { echo "$listing" >&2; return 1; }
}

# A later start needs the launcher alone: a copy of the launcher without the
# window program hands its file to the running window and ends with 0, and
# the dynamic loader maps neither GTK nor GIO for it. Without a window to
# hand to, the same copy says that it cannot start the window and ends with 1.
case_later_start_needs_only_the_launcher() {
  new_program
  write_settings "[MRU]" "mru1=$program_dir/target/"
  printf 'x\n' >"$program_dir/one.txt"
  printf 'y\n' >"$program_dir/two.txt"
  mkdir -p "$program_dir/launcher-only"
  cp "$build/quillbox" "$program_dir/launcher-only/"
  start_program "$program_dir/one.txt" || return 1
  local result=0 loaded
  HOME="$program_dir/home" XDG_RUNTIME_DIR="$program_dir/run" XDG_CONFIG_HOME="$program_dir/config" \
    LD_DEBUG=files LD_DEBUG_OUTPUT="$program_dir/loader" "$program_dir/launcher-only/quillbox" "$program_dir/two.txt" \
    >"$program_dir/later.txt" 2>&1 || { cat "$program_dir/later.txt" >&2; result=1; }
  loaded=$(cat "$program_dir"/loader.* 2>/dev/null | sed -n 's/.*file=\([^ ]*\).*/\1/p' | sort -u)
  # The loader's own record names the C library, or there is nothing to judge.
  grep -q 'libc\.so' <<<"$loaded" || { echo "no record of the loader: $loaded" >&2; result=1; }
  if grep -E 'libgtk|libgdk|libgio|libglib|quillbox-window' <<<"$loaded" >&2; then result=1; fi
  [ "$(list_lines "$(packing_list)")" = "$(printf '%s\n' "$program_dir/one.txt" "$program_dir/two.txt")" ] ||
    { list_lines "$(packing_list)" >&2; result=1; }
  has_window_manager || focus_window "$program_window"
  xdotool key Escape
  program_ended || result=1
  local status=0
  HOME="$program_dir/home" XDG_RUNTIME_DIR="$program_dir/run" XDG_CONFIG_HOME="$program_dir/config" \
    timeout 10 "$program_dir/launcher-only/quillbox" "$program_dir/two.txt" >"$program_dir/alone.txt" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q '^quillbox: cannot start the window: .*/quillbox-window: ' "$program_dir/alone.txt" ||
    { echo "alone: $status $(cat "$program_dir/alone.txt")" >&2; result=1; }
  return $result
}

# Twenty copies started at once, each with a file of its own, as a file
# manager does for twenty selected files: one window, holding all twenty.
# With "no-private-folder" there is no safe folder for the list and the lock.
twenty_starts() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  local runner=run_program n pids=() expected="" failed=0
  [ "${1:-}" = no-private-folder ] && runner=run_without_private_folder
  for n in $(seq -w 1 20); do
    printf '%s\n' "$n" >"$program_dir/file$n.txt"
    expected+="$program_dir/file$n.txt"$'\n'
  done
  for n in $(seq -w 1 20); do
    $runner "$program_dir/file$n.txt" >"$program_dir/start$n.txt" 2>&1 &
    pids+=($!)
  done
  program_window=$(quillbox_window) || return 1
  if [ "${1:-}" = no-private-folder ]; then
    # The window first says that there is no private folder, which and why;
    # later starts wait while it asks, and are taken once it is answered.
    local box="" tries
    for tries in $(seq 100); do
      box=$(xdotool search --onlyvisible --name '^Quillbox$' 2>/dev/null | head -n1)
      [ -n "$box" ] && break
      sleep 0.05
    done
    [ -n "$box" ] || { echo "no word of the missing private folder" >&2; return 1; }
    sleep 0.3
    screenshot "$box" "$artefacts/program-no-private-folder$suffix.png"
    focus_window "$box"
    xdotool key Return
    sleep 0.3
  fi
  # Every start but the running one ends with 0 once its file is taken.
  local running="" pid status
  for pid in "${pids[@]}"; do
    wait_for_exit "$pid" && { wait "$pid"; status=$?; } || status=running
    if [ "$status" = running ]; then
      [ -z "$running" ] || { echo "two starts still run" >&2; failed=1; }
      running=$pid
    elif [ "$status" != 0 ]; then
      echo "a start ended with $status" >&2
      failed=1
    fi
  done
  [ -n "$running" ] || { echo "no start runs" >&2; return 1; }
  program_pid=$running
  local windows
  windows=$(xdotool search --onlyvisible --name '^Quillbox $' 2>/dev/null | wc -l)
  [ "$windows" = 1 ] || { echo "$windows windows" >&2; failed=1; }
  if [ "${1:-}" = no-private-folder ]; then
    # Nothing can be packed without the list file; the window just ends.
    xdotool key Escape
    program_ended || failed=1
    return $failed
  fi
  [ "$(list_lines "$(packing_list)")" = "$(printf '%s' "$expected" | sort)" ] ||
    { list_lines "$(packing_list)" >&2; failed=1; }
  screenshot "$program_window" "$artefacts/program-twenty-starts$suffix.png"
  pack_into twenty.zip || return 1
  [ "$listing" = "$(seq -w 1 20 | sed 's/.*/file&.txt/')" ] || { echo "$listing" >&2; failed=1; }
  return $failed
}

run_without_private_folder() {
  env -u XDG_RUNTIME_DIR TMPDIR="$program_dir/missing/deeper" HOME="$program_dir/home" \
    XDG_CONFIG_HOME="$program_dir/config" "$program_dir/prog/quillbox" "$@"
}

case_twenty_starts_at_once() { twenty_starts; }
case_twenty_starts_without_private_folder() { twenty_starts no-private-folder; }

# One user on two displays: two windows, each packing its own start's file.
case_two_displays_two_windows() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  printf 'a\n' >"$program_dir/on-first.txt"
  printf 'b\n' >"$program_dir/on-second.txt"
  local first_display=$DISPLAY second_display
  start_x_session || return 1
  second_display=$DISPLAY
  export DISPLAY=$first_display
  start_program "$program_dir/on-first.txt" || return 1
  local first_pid=$program_pid first_window=$program_window
  DISPLAY=$second_display run_program "$program_dir/on-second.txt" >"$program_dir/second.txt" 2>&1 &
  local second_pid=$!
  local second_window
  second_window=$(DISPLAY=$second_display quillbox_window) || { echo "no window on the second display" >&2; return 1; }
  [ "$(find "$program_dir/run" -name PackList.txt | wc -l)" = 2 ] || { echo "one packing list for two displays" >&2; return 1; }
  program_window=$first_window program_pid=$first_pid
  pack_into first.zip || return 1
  [ "$listing" = on-first.txt ] || { echo "first: $listing" >&2; return 1; }
  export DISPLAY=$second_display
  program_window=$second_window program_pid=$second_pid
  has_window_manager || focus_window "$program_window"
  type_name second.zip
  xdotool key Return
  program_ended
  local ended=$?
  export DISPLAY=$first_display
  [ "$ended" = 0 ] || return 1
  listing=$(7z l -ba "$program_dir/target/second.zip" | sed 's/.* //')
  [ "$listing" = on-second.txt ] || { echo "second: $listing" >&2; return 1; }
}

case_place_menu_removes_place() {
  new_program
  write_settings "[MRU]" "mru1=$program_dir/target/" "mru2=$program_dir/home/"
  start_program || return 1
  click_at "$program_window" 200 27 3
  sleep 0.4
  # "Remove from list", the menu's first item, just below the pointer.
  xdotool mousemove_relative 30 12
  sleep 0.2
  xdotool click 1
  sleep 0.3
  has_window_manager || focus_window "$program_window"
  xdotool key Escape
  program_ended || return 1
  if settings | grep -q "=$program_dir/target/\$"; then
    settings >&2
    return 1
  fi
  settings | grep -q "^mru1=$program_dir/home/\$" || { settings >&2; return 1; }
}

case_dropped_folder_becomes_place() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  local dropped="$program_dir/dropped place"
  mkdir -p "$dropped"
  start_program || return 1
  drag_onto "$bin/drag_source" "$program_window" 300 100 "$dropped" || return 1
  sleep 0.3
  has_window_manager || focus_window "$program_window"
  type_name here.zip
  xdotool key Return
  program_ended || return 1
  [ "$(stat -c %s "$dropped/here.zip" 2>/dev/null)" = 22 ] || { ls -la "$dropped" "$program_dir/target" >&2; return 1; }
}

case_toggle_opens_and_closes_panel() {
  new_program
  write_settings "[MRU]" "mru1=$program_dir/target/"
  start_program || return 1
  local result=0
  click_at "$program_window" 25 117
  wait_for_height "$program_window" "$opened_height" || { echo "expanded to $HEIGHT" >&2; result=1; }
  screenshot "$program_window" "$artefacts/program-expanded$suffix.png"
  click_at "$program_window" 25 117
  wait_for_height "$program_window" 125 || { echo "collapsed to $HEIGHT" >&2; result=1; }
  xdotool key Escape
  program_ended || result=1
  return $result
}

# The outer frame's top-left corner (the client's without a window manager).
read_frame_position() {
  read_geometry "$1"
  local info
  info=$(xwininfo -id "$1")
  FRAME_X=$((X - $(sed -n 's/^ *Relative upper-left X: *//p' <<<"$info")))
  FRAME_Y=$((Y - $(sed -n 's/^ *Relative upper-left Y: *//p' <<<"$info")))
  if ! has_window_manager; then FRAME_X=$X FRAME_Y=$Y; fi
}

case_kept_position_round_trip() {
  new_program
  write_settings "[Main]" "KeepPos=1" "WinX=140" "WinY=90" "[MRU]" "mru1=$program_dir/target/"
  start_program || return 1
  read_frame_position "$program_window"
  [ "$FRAME_X,$FRAME_Y" = "140,90" ] || { echo "opened with its frame at $FRAME_X,$FRAME_Y" >&2; return 1; }
  xdotool key Escape
  program_ended || return 1
  settings | grep -qx 'WinX=140' && settings | grep -qx 'WinY=90' || { settings >&2; return 1; }
}

# The name field starts as ".zip" with the caret before the dot and nothing
# selected: typing a name gives name.zip.
case_typed_name_goes_before_zip() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  start_program || return 1
  xdotool type --delay 15 backup
  sleep 0.2
  xdotool key Return
  program_ended || return 1
  [ "$(stat -c %s "$program_dir/target/backup.zip" 2>/dev/null)" = 22 ] || { ls -la "$program_dir/target" >&2; return 1; }
}

# Keys go to a window only once it has the keyboard: a window manager may
# take a moment to give it; without one (or after a second) the test gives
# it, as a click would.
await_keyboard() {
  local wait
  for wait in $(seq 30); do
    [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ] && return 0
    has_window_manager && [ "$wait" -lt 10 ] || focus_window "$1"
    sleep 0.1
  done
  return 1
}

# A window of the program other than its main window, by its exact title;
# when it does not get the keyboard, the test gives it, as a click would.
dialog_window() {
  local tries id
  for tries in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then
      await_keyboard "$id"
      sleep 0.5   # a file chooser is still filling its list
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  echo "no window titled $1" >&2
  return 1
}

# After the folder requester is cancelled, a name typed at once goes into
# the name field (the Place button had been clicked).
case_focus_back_after_requester() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  start_program || return 1
  click_at "$program_window" 40 27
  # The folder requester says what the folder is for.
  dialog_window "Choose the folder for the archive" >/dev/null || { kill "$program_pid"; return 1; }
  xdotool key Escape
  sleep 0.5
  xdotool type --delay 15 after
  sleep 0.2
  xdotool key Return
  program_ended || return 1
  [ -f "$program_dir/target/after.zip" ] || { ls -la "$program_dir/target" >&2; return 1; }
}

# After the message box of a failed action and after the picker menu, one
# Escape ends the program.
case_one_escape_after_message_and_menu() {
  new_program
  write_settings "[MRU]" "mru1=$program_dir/target/"
  printf 'old\n' >"$program_dir/target/old.zip"
  printf 'item\n' >"$program_dir/item.txt"
  # Without 7-Zip on PATH the action ends in a message.
  mkdir -p "$program_dir/no-packer"
  program_path="$program_dir/no-packer"
  start_program "$program_dir/item.txt"
  local started=$?
  program_path=""
  [ "$started" = 0 ] || return 1
  xdotool type --delay 15 a
  sleep 0.2
  xdotool key Return
  dialog_window Quillbox >/dev/null || return 1
  screenshot "$(xdotool search --onlyvisible --name '^Quillbox$' | head -n1)" "$artefacts/program-message$suffix.png"
  xdotool key Return
  sleep 0.5
  # The picker: the name is not usable, so Return opens the menu of the
  # place's archives.
  xdotool key ctrl+a BackSpace
  sleep 0.2
  xdotool key Return
  sleep 0.5
  xdotool key Escape
  sleep 0.3
  kill -0 "$program_pid" 2>/dev/null || { echo "the Escape that closed the menu ended the program" >&2; return 1; }
  xdotool key Escape
  program_ended
}

# A lone --help or --version prints its text on standard output and ends with
# 0 at once, opening no window, with a display or without one.
# A program that opened its window would not end: it is cut off after 10 s.
run_info() {
  HOME="$program_dir/home" XDG_RUNTIME_DIR="$program_dir/run" XDG_CONFIG_HOME="$program_dir/config" \
    timeout 10 "$program_dir/prog/quillbox" "$@"
}

case_help_and_version_print_and_end() {
  new_program
  local out="$program_dir/info.txt" status
  run_info --help >"$out" 2>"$program_dir/errors.txt"
  status=$?
  [ "$status" = 0 ] && [ ! -s "$program_dir/errors.txt" ] || { cat "$program_dir/errors.txt" >&2; return 1; }
  grep -q '^Usage: quillbox \[PATH\.\.\.\]$' "$out" && grep -q '\./--help' "$out" &&
    grep -q 'quillbox/Quillbox\.ini' "$out" || { cat "$out" >&2; return 1; }
  DISPLAY="" WAYLAND_DISPLAY="" run_info --help | cmp -s - "$out" || return 1
  # The version is the project's: 1.0.0.13 shows as "1.00 b13".
  local version major minor number
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  IFS=. read -r major minor _ number <<<"$version"
  run_info --version >"$out" || return 1
  [ "$(head -n 1 "$out")" = "Quillbox $major.$(printf '%02d' "$minor") b$number" ] || { cat "$out" >&2; return 1; }
  # Neither left a window behind.
  [ -z "$(xdotool search --name '^Quillbox $' 2>/dev/null)" ]
}

# Beside another argument, or written as ./--help, the same words are paths.
case_option_words_beside_paths_are_packed() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  printf 'help\n' >"$program_dir/--help"
  printf 'version\n' >"$program_dir/--version"
  pushd "$program_dir" >/dev/null || return 1
  start_program ./--help --version
  local started=$?
  popd >/dev/null || return 1
  [ "$started" = 0 ] || return 1
  type_name options.zip
  xdotool key Return
  program_ended || return 1
  local listing
  listing=$(7z l -ba "$program_dir/target/options.zip") || return 1
  grep -q ' --help$' <<<"$listing" && grep -q ' --version$' <<<"$listing" || { echo "$listing" >&2; return 1; }
}

# A length of the 96-dpi layout at a scale, rounded as the program rounds.
scaled() { awk -v p="$1" -v s="$2" 'BEGIN { v = p * s; printf "%d", (v - int(v) >= 0.5) ? int(v) + 1 : int(v) }'; }

# The brightness (0 to 255) of a pixel of the window's client area.
brightness_at() {
  import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | awk '{ printf "%d", ($1 + $2 + $3) / 3 }'
}

# The window at each text scale (GTK's GDK_DPI_SCALE, as the desktop's text
# scaling) and in a dark theme: its client size grows by the factor, the
# toggle sits where the factor puts it; screenshots collapsed and expanded.
case_window_scales_with_the_text() {
  local result=0 look scale
  for look in 1 1.25 1.5 2 dark; do
    new_program
    write_settings "[MRU]" "mru1=$program_dir/target/"
    scale=$look
    if [ "$look" = dark ]; then
      scale=1
      GTK_THEME=Adwaita:dark start_program || return 1
    else
      GDK_DPI_SCALE=$scale start_program || return 1
    fi
    read_geometry "$program_window"
    local width height expanded
    width=$(scaled 380 "$scale") height=$(scaled 125 "$scale") expanded=$(scaled "$opened_height" "$scale")
    [ "$WIDTH,$HEIGHT" = "$width,$height" ] || { echo "at $look: ${WIDTH}x$HEIGHT, not ${width}x$height" >&2; result=1; }
    sleep 0.5   # the check mark's animation is over
    screenshot "$program_window" "$artefacts/program-$look-collapsed$suffix.png"
    click_at "$program_window" "$(scaled 25 "$scale")" "$(scaled 117 "$scale")"
    sleep 0.5
    read_geometry "$program_window"
    [ "$HEIGHT" = "$expanded" ] || { echo "at $look expanded to $HEIGHT, not $expanded" >&2; result=1; }
    screenshot "$program_window" "$artefacts/program-$look-expanded$suffix.png"
    if [ "$look" = dark ]; then
      # The panels' lower and right edges are the theme's, not stark white lines.
      local background edge
      background=$(brightness_at "$program_window" 5 145) edge=$(brightness_at "$program_window" 369 145)
      [ "$edge" -le $((background + 60)) ] || { echo "a panel edge of brightness $edge on $background" >&2; result=1; }
    fi
    has_window_manager || focus_window "$program_window"
    xdotool key Escape
    program_ended || result=1
    settings | grep -qx 'Width=380' || { echo "at $look:" >&2; settings >&2; result=1; }
  done
  return $result
}

# The frame's extents around the client area: LEFT RIGHT TOP BOTTOM, zeros
# without a window manager.
read_frame_extents() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  read -r LEFT RIGHT TOP BOTTOM <<<"${extents:-0 0 0 0}"
}

within_a_pixel() { [ "$1" -ge $(($2 - 1)) ] && [ "$1" -le $(($2 + 1)) ]; }

# A stored width below the minimum opens that wide (at 96 dpi, so 1.25 times
# it at text scale 1.25), and the window with its frame is centred on the
# screen within a pixel.
case_narrow_stored_width_opens_centred() {
  local result=0 scale
  for scale in 1 1.25; do
    new_program
    write_settings "[Main]" "Width=300" "[MRU]" "mru1=$program_dir/target/"
    GDK_DPI_SCALE=$scale start_program || return 1
    read_geometry "$program_window"
    local width height
    width=$(scaled 300 "$scale") height=$(scaled 125 "$scale")
    [ "$WIDTH,$HEIGHT" = "$width,$height" ] || { echo "at $scale: ${WIDTH}x$HEIGHT, not ${width}x$height" >&2; result=1; }
    read_frame_position "$program_window"
    read_frame_extents "$program_window"
    local screen_width screen_height
    read -r screen_width screen_height < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')
    local want_x=$(((screen_width - WIDTH - LEFT - RIGHT) / 2)) want_y=$(((screen_height - HEIGHT - TOP - BOTTOM) / 2))
    within_a_pixel "$FRAME_X" "$want_x" && within_a_pixel "$FRAME_Y" "$want_y" ||
      { echo "at $scale the frame is at $FRAME_X,$FRAME_Y, centred would be $want_x,$want_y" >&2; result=1; }
    xdotool key Escape
    program_ended || result=1
    settings | grep -qx 'Width=300' || { settings >&2; result=1; }
  done
  return $result
}

# The desktop session ends under the program: its display goes away. The
# settings are saved and the program ends with 0.
case_lost_display_saves_and_ends_with_zero() {
  new_program
  write_settings "; kept as it is" "[MRU]" "mru1=$program_dir/target/"
  local number own_display="" own_pid tries
  for number in $(seq 141 190); do
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    own_display=":$number"
    break
  done
  [ -n "$own_display" ] || return 1
  Xvfb "$own_display" -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
  own_pid=$!
  for tries in $(seq 50); do xdpyinfo -display "$own_display" >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY="$own_display" run_program >"$program_dir/output.txt" 2>&1 &
  program_pid=$!
  for tries in $(seq 100); do
    DISPLAY="$own_display" xdotool search --onlyvisible --name '^Quillbox $' >/dev/null 2>&1 && break
    sleep 0.05
  done
  kill "$own_pid"
  wait "$own_pid" 2>/dev/null
  program_ended || { cat "$program_dir/output.txt" >&2; return 1; }
  settings | grep -qx 'Selected=0' || { settings >&2; return 1; }
  settings | grep -qx '; kept as it is'
}

# A copy that was never installed (no icon theme holds its icon) still shows
# its icon: the one it carries, 48 pixels square.
case_portable_copy_has_its_icon() {
  new_program
  write_settings "[MRU]" "mru1=$program_dir/target/"
  start_program || return 1
  local result=0 tries icon=""
  for tries in $(seq 40); do
    icon=$(xprop -id "$program_window" _NET_WM_ICON 2>/dev/null | head -c 200)
    grep -q 'Icon (48 x 48)' <<<"$icon" && break
    sleep 0.05
  done
  grep -q 'Icon (48 x 48)' <<<"$icon" || { echo "icon: ${icon:-none}" >&2; result=1; }
  xdotool key Escape
  program_ended || result=1
  return $result
}

# The open-file requesters offer the start name and take the typed name of a
# file that is not there. Without 7-Zip on PATH the panel opens with the
# packer's requester button; its requester offers the program's name here.
case_requesters_offer_the_start_name_and_take_a_missing_file() {
  new_program
  mkdir -p "$program_dir/no-packer" "$program_dir/tools"
  write_settings "[Viewer]" "ZipViewer=$program_dir/tools/arcview" "[MRU]" "mru1=$program_dir/target/"
  program_path="$program_dir/no-packer"
  start_program
  local started=$? result=0
  program_path=""
  [ "$started" = 0 ] || return 1
  # The viewer's requester starts at the stored viewer; another name is typed.
  click_at "$program_window" $((10 + 338 + 10)) $((161 + 5 + 11))
  dialog_window 'Zip Viewer' >/dev/null || return 1
  screenshot "$(xdotool search --onlyvisible --name '^Zip Viewer$' | head -n1)" "$artefacts/program-viewer-requester$suffix.png"
  xdotool key ctrl+a
  xdotool type --delay 15 newview.exe
  xdotool key Return
  sleep 0.5
  # The packer's requester, in the program's folder: "7z" taken as offered.
  # (A packer that is not there folds the panel in again.)
  click_at "$program_window" $((10 + 338 + 10)) $((132 + 3 + 11))
  dialog_window 'Locate 7z.exe' >/dev/null || return 1
  xdotool key Return
  sleep 0.5
  await_keyboard "$program_window"
  xdotool key Escape
  program_ended || result=1
  settings | grep -qx "ZipCommand=$program_dir/prog/7z" || { echo "packer:" >&2; settings >&2; result=1; }
  settings | grep -qx "ZipViewer=$program_dir/tools/newview.exe" || { echo "viewer:" >&2; settings >&2; result=1; }
  return $result
}

# A file that takes 7-Zip some seconds to pack into a .7z: random bytes.
make_big_file() { head -c 40000000 /dev/urandom >"$1"; }

# Starts packing the big file into `name` in the target folder and waits
# until 7-Zip has been at it for a while.
start_big_pack() {
  local name=$1
  make_big_file "$program_dir/big.bin"
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  start_program "$program_dir/big.bin" || return 1
  type_name "$name"
  xdotool key Return
  sleep 1.5
  kill -0 "$program_pid" || { echo "the pack ended too soon" >&2; return 1; }
}

# No 7-Zip of this case still running.
packer_gone() {
  local tries
  for tries in $(seq 40); do
    pgrep -f "7z.* a .*$program_dir/target/" >/dev/null || return 0
    sleep 0.05
  done
  echo "7-Zip still runs" >&2
  return 1
}

case_progress_and_escape_cancel_a_new_archive() {
  new_program
  start_big_pack big.7z || return 1
  screenshot "$program_window" "$artefacts/packing-progress$suffix.png"
  # A new archive is written under a hidden name; the chosen one stays free.
  [ -n "$(find "$program_dir/target" -name '.quillbox-*-big.7z')" ] || { echo "7-Zip wrote nothing yet" >&2; return 1; }
  [ ! -e "$program_dir/target/big.7z" ] || { echo "a partial archive stands at the chosen name" >&2; return 1; }
  xdotool key Escape
  sleep 0.5
  local result=0
  kill -0 "$program_pid" || { echo "the window ended on Escape" >&2; return 1; }
  packer_gone || result=1
  [ -z "$(ls -A "$program_dir/target")" ] || { ls -A "$program_dir/target" >&2; echo "the partial archive stayed" >&2; result=1; }
  screenshot "$program_window" "$artefacts/packing-cancelled$suffix.png"
  # Escape again ends the program as usual.
  xdotool key Escape
  program_ended || return 1
  settings | grep -qx 'mru1=.*target/' || { settings >&2; result=1; }
  [ ! -e "$program_dir/viewer-ran.txt" ] || { echo "the viewer ran" >&2; result=1; }
  return $result
}

# 400 MB into a ZIP: after some seconds the bar under the action button has
# moved and the time left is told under it. The screenshot shows both; the
# pack is then cancelled.
case_bar_and_time_left_during_a_big_pack() {
  new_program
  head -c 400000000 /dev/urandom >"$program_dir/big.bin"
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  start_program "$program_dir/big.bin" || return 1
  type_name big.zip
  xdotool key Return
  sleep 6
  kill -0 "$program_pid" || { echo "the pack ended too soon" >&2; return 1; }
  screenshot "$program_window" "$artefacts/packing-time-left$suffix.png"
  xdotool key Escape
  sleep 0.5
  packer_gone || return 1
  rm -f "$program_dir/big.bin"
  xdotool key Escape
  program_ended
}

# A name without an archive's ending: the line under the name says why, and
# Return says it too, opening no menu (so one Escape ends the program).
case_a_refused_name_says_why() {
  new_program
  printf 'item\n' >"$program_dir/item.txt"
  write_settings "[MRU]" "mru1=$program_dir/target/"
  start_program "$program_dir/item.txt" || return 1
  type_name report
  sleep 0.3
  screenshot "$program_window" "$artefacts/name-reason$suffix.png"
  xdotool key Return
  sleep 0.5
  kill -0 "$program_pid" || { echo "Return on a refused name ended the program" >&2; return 1; }
  xdotool key Escape
  program_ended
}

# The launcher entry's progress: on a session bus of its own, a monitor
# hears the program's Update signals while it packs, and the last one hides
# the bar again after the cancel.
case_launcher_entry_shows_the_progress() {
  new_program
  local bus="$program_dir/bus.txt" result=0
  make_big_file "$program_dir/big.bin"
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  cat >"$program_dir/session.sh" <<SESSION
dbus-monitor "type='signal',interface='com.canonical.Unity.LauncherEntry'" >"$bus" 2>&1 &
monitor=\$!
sleep 0.5
HOME="$program_dir/home" XDG_RUNTIME_DIR="$program_dir/run" XDG_CONFIG_HOME="$program_dir/config" \\
  "$program_dir/prog/quillbox" "$program_dir/big.bin" >"$program_dir/output.txt" 2>&1
sleep 0.5
kill "\$monitor"
SESSION
  dbus-run-session -- sh "$program_dir/session.sh" &
  local session=$!
  program_window=$(quillbox_window) || return 1
  has_window_manager || focus_window "$program_window"
  sleep 0.3
  type_name big.7z
  xdotool key Return
  sleep 2
  xdotool key Escape
  sleep 0.5
  xdotool key Escape
  wait "$session"
  grep -q 'string "application://org.quillbox.quillbox.desktop"' "$bus" || result=1
  grep -A3 'string "progress"' "$bus" | grep -q 'double 0\.[0-9]*[1-9]' || result=1
  # The last word hides the bar.
  [ "$(grep -A1 'string "progress-visible"' "$bus" | grep -o 'boolean [a-z]*' | tail -n1)" = "boolean false" ] || result=1
  [ "$result" = 0 ] || cat "$bus" >&2
  return $result
}

# The message boxes of the commonest failures, each a screenshot: 7-Zip
# missing (with the button that locates it), a place that may not be written,
# an item that cannot be read, and a file of the archive's name that is no
# archive. The place and the item are refused to the program as to any user:
# it runs without root's power over permissions.
as_any_user() {
  if [ "$(id -u)" = 0 ]; then setpriv --bounding-set=-dac_override,-dac_read_search -- "$@"; else "$@"; fi
}

message_screenshot() {
  local shot=$1 dialog
  dialog=$(dialog_window Quillbox) || return 1
  screenshot "$dialog" "$artefacts/$shot$suffix.png"
  # The details unfold on their mnemonic.
  xdotool key alt+d
  sleep 0.5
  screenshot "$dialog" "$artefacts/$shot-details$suffix.png"
  xdotool key Escape
  sleep 0.5
}

case_messages_of_the_commonest_failures() {
  local result=0
  # 7-Zip missing.
  new_program
  printf 'item\n' >"$program_dir/item.txt"
  write_settings "[MRU]" "mru1=$program_dir/target/"
  mkdir -p "$program_dir/no-packer"
  program_path="$program_dir/no-packer"
  start_program "$program_dir/item.txt" || { program_path=""; return 1; }
  program_path=""
  type_name missing.zip
  xdotool key Return
  message_screenshot message-packer-missing || result=1
  xdotool key Escape
  program_ended || result=1

  # A place the user may not write, and an item the user may not read.
  new_program
  mkdir -p "$program_dir/locked-place"
  chmod 0555 "$program_dir/locked-place"
  printf 'secret\n' >"$program_dir/secret.txt"
  chmod 0000 "$program_dir/secret.txt"
  printf 'fine\n' >"$program_dir/fine.txt"
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/locked-place/"
  as_any_user env HOME="$program_dir/home" XDG_RUNTIME_DIR="$program_dir/run" XDG_CONFIG_HOME="$program_dir/config" \
    "$program_dir/prog/quillbox" "$program_dir/fine.txt" "$program_dir/secret.txt" >"$program_dir/output.txt" 2>&1 &
  program_pid=$!
  program_window=$(quillbox_window) || return 1
  has_window_manager || focus_window "$program_window"
  sleep 0.3
  type_name locked.zip
  xdotool key Return
  message_screenshot message-place-not-writable || result=1
  chmod 0755 "$program_dir/locked-place"
  xdotool key Return
  message_screenshot message-items-unreadable || result=1
  program_ended || result=1
  [ -s "$program_dir/locked-place/locked.zip" ] || { echo "nothing was packed once the place took files" >&2; result=1; }

  # A file of the archive's name that is no archive.
  new_program
  printf 'item\n' >"$program_dir/item.txt"
  printf 'just some notes\n' >"$program_dir/target/notes.zip"
  write_settings "[MRU]" "mru1=$program_dir/target/"
  start_program "$program_dir/item.txt" || return 1
  type_name notes.zip
  xdotool key Return
  message_screenshot message-not-an-archive || result=1
  xdotool key Escape
  program_ended || result=1
  [ "$(cat "$program_dir/target/notes.zip")" = "just some notes" ] || { echo "the notes were changed" >&2; result=1; }
  return $result
}

# A start while the window packs waits: the list 7-Zip reads stays as it is.
# Once the pack has ended the program with it, the later start opens its
# window with its own file.
case_start_while_packing_waits_then_runs() {
  new_program
  start_big_pack big.7z || return 1
  local first=$program_pid tries
  printf 'late\n' >"$program_dir/late.txt"
  run_program "$program_dir/late.txt" >"$program_dir/late-start.txt" 2>&1 &
  local late=$!
  sleep 1
  kill -0 "$late" || { echo "the later start did not wait for the pack" >&2; kill "$first"; return 1; }
  for tries in $(seq 1200); do kill -0 "$first" 2>/dev/null || break; sleep 0.05; done
  wait "$first" || { echo "the packing program did not end by itself" >&2; kill "$late"; return 1; }
  local result=0
  [ "$(7z l -ba "$program_dir/target/big.7z" | sed 's/.* //')" = big.bin ] || { echo "big.7z is wrong" >&2; result=1; }
  program_pid=$late
  program_window=$(quillbox_window) || { echo "the later start opened no window" >&2; kill "$late"; return 1; }
  [ "$(list_lines "$(packing_list)")" = "$program_dir/late.txt" ] || { list_lines "$(packing_list)" >&2; result=1; }
  has_window_manager || focus_window "$program_window"
  xdotool key Escape
  program_ended || result=1
  return $result
}

case_cancelled_update_keeps_the_old_archive() {
  new_program
  printf 'old contents\n' >"$program_dir/old.txt"
  7z a "$program_dir/target/old.7z" "$program_dir/old.txt" >/dev/null || return 1
  local before
  before=$(sha256sum <"$program_dir/target/old.7z")
  start_big_pack old.7z || return 1
  # 7-Zip writes the new form beside the old archive.
  ls "$program_dir/target" | grep -q '^old\.7z\.tmp$' || { ls "$program_dir/target" >&2; return 1; }
  # The action button, which reads Cancel while packing.
  click_at "$program_window" 295 80
  sleep 0.5
  local result=0
  kill -0 "$program_pid" || { echo "the window ended on Cancel" >&2; return 1; }
  packer_gone || result=1
  [ "$(sha256sum <"$program_dir/target/old.7z")" = "$before" ] || { echo "the old archive changed" >&2; result=1; }
  [ ! -e "$program_dir/target/old.7z.tmp" ] || { echo "the temporary file stayed" >&2; result=1; }
  xdotool key Escape
  program_ended || result=1
  return $result
}

case_close_box_while_packing_cancels_and_ends() {
  new_program
  start_big_pack closed.7z || return 1
  "$bin/x_tool" close "$program_window" || return 1
  program_ended || return 1
  local result=0
  packer_gone || result=1
  [ ! -e "$program_dir/target/closed.7z" ] || { echo "the partial archive stayed" >&2; result=1; }
  settings | grep -qx 'mru1=.*target/' || { settings >&2; result=1; }
  return $result
}

# The level and a password set with the keyboard alone: Shift+Tab from the
# name goes back over the place list and button (Keep rests for the first
# place) and wraps round to the rows below, to the level list; Home picks Store, the
# requester takes the password twice, Return packs. 7-Zip opens the .7z with
# the password only, and it was stored as asked.
case_level_and_password_by_keyboard() {
  new_program
  write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
  printf 'private words\n' >"$program_dir/notes.txt"
  start_program "$program_dir/notes.txt" || return 1
  click_at "$program_window" 25 117   # the panel open, for the picture
  sleep 0.5
  await_keyboard "$program_window" || { kill "$program_pid"; return 1; }
  local back
  for back in 1 2 3 4 5; do xdotool key shift+Tab; sleep 0.1; done
  xdotool key Home
  sleep 0.2
  xdotool key Tab space   # the password button
  dialog_window Password >/dev/null || { kill "$program_pid"; return 1; }
  xdotool type --delay 15 'kb s3cret'
  xdotool key Tab
  # While the two differ, Return does not take them.
  xdotool type --delay 15 'kb s3cre'
  sleep 0.2
  xdotool key Return
  sleep 0.5
  [ -n "$(xdotool search --onlyvisible --name '^Password$' | head -n1)" ] ||
    { echo "the requester took two different passwords" >&2; kill "$program_pid"; return 1; }
  xdotool type --delay 15 't'
  sleep 0.2
  screenshot "$(xdotool search --onlyvisible --name '^Password$' | head -n1)" "$artefacts/program-password$suffix.png"
  xdotool key Return
  sleep 0.5
  screenshot "$program_window" "$artefacts/program-options-set$suffix.png"
  type_name secret.7z
  xdotool key Return
  program_ended || return 1
  local archive="$program_dir/target/secret.7z" result=0
  7z t -p'kb s3cret' "$archive" >/dev/null || { echo "the password does not open it" >&2; result=1; }
  ! 7z t -pwrong "$archive" >/dev/null 2>&1 || { echo "a wrong password opens it" >&2; result=1; }
  7z l -slt -p'kb s3cret' "$archive" | grep -qx 'Method = Copy 7zAES:19' || { 7z l -slt -p'kb s3cret' "$archive" >&2; result=1; }
  settings | grep -qx 'Level=0' || { settings >&2; result=1; }
  ! grep -q 's3cret' "$program_dir/prog/Quillbox.ini" || { echo "the password is in the settings" >&2; result=1; }
  return $result
}

# In another language: the portable copy finds its catalogs beside it
# (prog/locale), says --help in that language, shows its window in it
# (screenshots folded and expanded, to be looked at) and packs as in English.
# The languages: $E2E_LANGUAGES, by default German, Japanese and Russian.
case_packs_in_other_languages() {
  local result=0 language english
  english=$(LANGUAGE= LC_ALL=C.UTF-8 "$build/quillbox" --help | head -n 1)
  for language in ${E2E_LANGUAGES:-de ja ru}; do
    [ -f "$build/locale/$language/LC_MESSAGES/quillbox.mo" ] || { echo "no catalog for $language" >&2; result=1; continue; }
    new_program
    cp -r "$build/locale" "$program_dir/prog/locale"
    write_settings "[Viewer]" "Selected=2" "ZipViewer=$program_dir/viewer.sh" "[MRU]" "mru1=$program_dir/target/"
    make_two_items
    local help
    help=$(LANGUAGE=$language LANG=C.UTF-8 LC_ALL= run_program --help | head -n 1)
    [ -n "$help" ] && [ "$help" != "$english" ] || { echo "$language: --help says \"$help\"" >&2; result=1; }
    LANGUAGE=$language LANG=C.UTF-8 LC_ALL= start_program "$program_dir/one.txt" "$program_dir/a folder" || {
      result=1
      continue
    }
    screenshot "$program_window" "$artefacts/language-$language-folded$suffix.png"
    xdotool key F4
    wait_for_height "$program_window" "$opened_height" || { echo "$language: expanded to $HEIGHT" >&2; result=1; }
    sleep 0.3
    screenshot "$program_window" "$artefacts/language-$language-expanded$suffix.png"
    xdotool key F4
    wait_for_height "$program_window" 125 || { echo "$language: folded to $HEIGHT" >&2; result=1; }
    type_name "packed-$language.zip"
    xdotool key Return
    program_ended || { result=1; continue; }
    local listing
    listing=$(7z l -ba "$program_dir/target/packed-$language.zip") || { result=1; continue; }
    grep -q ' one\.txt$' <<<"$listing" && grep -q ' a folder/two words\.txt$' <<<"$listing" ||
      { echo "$listing" >&2; result=1; }
    wait_for_line "$program_dir/viewer-ran.txt" "^$program_dir/target/packed-$language\\.zip\$" || result=1
    # Nothing of the language is stored.
    ! settings | grep -qi 'language' || { settings >&2; result=1; }
  done
  return $result
}

run_program_cases() {
  [ -x "$build/quillbox" ] || { echo "no program built" >&2; return 1; }
  check "program: two files packed by name and Return, the chosen viewer ran" case_pack_two_files
  check "program: a tar.gz made through the pipe of two 7-Zips, read back by tar" case_tar_gz_pack
  check "program: one archive per item of two folders, the place shown in the file manager" \
    case_one_archive_per_item_of_two_folders
  check "program: without files an empty zip is created" case_empty_zip_without_files
  check "program: Escape saves the window's width" case_escape_saves_width
  check "program: a second start hands its files to the running window" case_second_start_hands_its_files_over
  check "program: a later start hands over with the launcher alone, loading neither GTK nor GIO" \
    case_later_start_needs_only_the_launcher
  check "program: twenty starts at once give one window holding all their files" case_twenty_starts_at_once
  check "program: without a private folder twenty starts still give one window" case_twenty_starts_without_private_folder
  check "program: two displays give two windows, each packing its own start's files" case_two_displays_two_windows
  check "program: a start while packing waits, then runs with its own file" case_start_while_packing_waits_then_runs
  check "program: the place menu's Remove from list removes the place" case_place_menu_removes_place
  check "program: a dropped folder becomes the place" case_dropped_folder_becomes_place
  check "program: the toggle opens and closes the settings panel" case_toggle_opens_and_closes_panel
  check "program: a kept position opens the frame there and is saved unchanged" case_kept_position_round_trip
  check "program: a name typed at the start goes before .zip" case_typed_name_goes_before_zip
  check "program: after the folder requester typing goes into the name" case_focus_back_after_requester
  check "program: after a message box and the picker menu one Escape ends" case_one_escape_after_message_and_menu
  check "program: the level and a password set by keyboard; the .7z opens with the password only" case_level_and_password_by_keyboard
  check "program: the window grows with the text scale; screenshots at each scale and dark" case_window_scales_with_the_text
  check "program: the requesters offer the start name and take a missing file" case_requesters_offer_the_start_name_and_take_a_missing_file
  check "program: a copy that was not installed shows its own icon" case_portable_copy_has_its_icon
  check "program: a stored width below 380 opens that wide and centred within a pixel" case_narrow_stored_width_opens_centred
  check "program: a lone --help or --version prints and ends without a window" case_help_and_version_print_and_end
  check "program: ./--help and --version beside a path are packed" case_option_words_beside_paths_are_packed
  check "program: a lost display saves the settings and ends with 0" case_lost_display_saves_and_ends_with_zero
  check "program: progress while 7-Zip packs; Escape cancels and no partial archive stays" \
    case_progress_and_escape_cancel_a_new_archive
  check "program: the bar and the time left while 400 MB are packed" case_bar_and_time_left_during_a_big_pack
  check "program: a refused name says why, and Return says it instead of opening a menu" case_a_refused_name_says_why
  check "program: the launcher entry shows the progress over the session bus" case_launcher_entry_shows_the_progress
  check "program: the commonest failures say why in plain words, 7-Zip's words behind Details" \
    case_messages_of_the_commonest_failures
  check "program: Cancel during an update leaves the old archive byte for byte" case_cancelled_update_keeps_the_old_archive
  check "program: the close box during a pack cancels it and ends as usual" case_close_box_while_packing_cancels_and_ends
  check "program: in German, Japanese and Russian it packs as in English; screenshots folded and expanded" \
    case_packs_in_other_languages
}
