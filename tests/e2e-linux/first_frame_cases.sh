# The window's first frames, captured from outside: from the moment it is
# mapped it shows the final states, with no theme transition running from
# the states it was made with. Sourced by e2e.sh after program_cases.sh.

# The number of distinct colours in an image.
colour_count() { convert "$1" -format '%k' info:- 2>/dev/null; }

# Screenshots of the Keep check box and the action button every 50 ms for
# the first 600 ms after the window maps; each must be the final look (taken
# after a second) or not painted yet (one colour).
case_first_frames_show_the_final_states() {
  new_program
  write_settings "[MRU]" "mru1=$program_dir/target/"
  printf 'x\n' >"$program_dir/one.txt"
  run_program "$program_dir/one.txt" >"$program_dir/output.txt" 2>&1 &
  program_pid=$!
  local window="" tries
  for tries in $(seq 400); do
    window=$(xdotool search --onlyvisible --name '^Quillbox $' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.005
  done
  [ -n "$window" ] || { echo "no window" >&2; return 1; }
  local frames="$program_dir/frames" start now shot=0
  mkdir -p "$frames"
  start=$(date +%s%N)
  while :; do
    now=$(date +%s%N)
    [ $(((now - start) / 1000000)) -lt 600 ] || break
    import -window "$window" "$frames/$(printf %03d $shot).png" 2>/dev/null && shot=$((shot + 1))
    sleep 0.05
  done
  sleep 1
  import -window "$window" "$frames/final.png" 2>/dev/null
  focus_window "$window"
  xdotool key Escape
  program_ended || return 1
  local result=0 frame area
  # Keep's box and the action button at scale 1.
  for area in 16x22+75+40 147x24+222+68; do
    convert "$frames/final.png" -crop "$area" +repage "$frames/final-$area.png"
    for frame in "$frames"/[0-9]*.png; do
      convert "$frame" -crop "$area" +repage "$frames/crop.png"
      [ "$(colour_count "$frames/crop.png")" -le 1 ] && continue
      if [ "$(compare -metric AE "$frames/crop.png" "$frames/final-$area.png" null: 2>&1)" != 0 ]; then
        echo "frame $(basename "$frame") shows $area between states" >&2
        cp "$frame" "$artefacts/first-frame-between-states$suffix.png"
        result=1
      fi
    done
  done
  [ "$shot" -ge 5 ] || { echo "only $shot frames were captured" >&2; result=1; }
  return $result
}
