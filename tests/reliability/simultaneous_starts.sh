# Starts the program many times at once, with files, in a virtual X server,
# and checks that one window opens and every start ends with exit code 0.
#   simultaneous_starts.sh BUILD_DIR ROUNDS STARTS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
rounds=$2
starts=$3
source "$here/../e2e-linux/x_session.sh"
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
start_x_session || exit 1

# Every window titled exactly "Quillbox " that is shown.
windows() { xdotool search --onlyvisible --name '^Quillbox $' 2>/dev/null; }

one_window_rounds=0
clean_exits=0
most_windows=0
for round in $(seq "$rounds"); do
  dir="$scratch/round$round"
  mkdir -p "$dir/prog" "$dir/home/Desktop" "$dir/config" "$dir/target" "$dir/files"
  mkdir -p -m 0700 "$dir/run"
  # The program is the launcher and the window program it becomes, side by side.
  cp "$build/quillbox" "$build/quillbox-window" "$dir/prog/"
  printf '[MRU]\r\nmru1=%s/target/\r\n' "$dir" >"$dir/prog/Quillbox.ini"
  pids=()
  for start in $(seq "$starts"); do
    printf '%s\n' "$start" >"$dir/files/file$start.txt"
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" \
      "$dir/prog/quillbox" "$dir/files/file$start.txt" >"$dir/start$start.txt" 2>&1 &
    pids+=($!)
  done
  # Every start but the one that opened the window ends by itself.
  for tries in $(seq 200); do
    running=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=$((running + 1)); done
    [ "$running" -le 1 ] && [ -n "$(windows)" ] && break
    sleep 0.05
  done
  sleep 0.5
  count=$(windows | wc -l)
  [ "$count" -gt "$most_windows" ] && most_windows=$count
  [ "$count" -eq 1 ] && one_window_rounds=$((one_window_rounds + 1))
  for window in $(windows); do "$build/tests/e2e-linux/x_tool" close "$window"; done
  for pid in "${pids[@]}"; do
    wait_for_exit "$pid" || kill "$pid" 2>/dev/null
    wait "$pid" && clean_exits=$((clean_exits + 1))
  done
done

total=$((rounds * starts))
echo "simultaneous starts: $rounds rounds of $starts starts: $one_window_rounds rounds with one window (at most $most_windows); $clean_exits of $total starts ended with exit code 0"
[ "$one_window_rounds" -eq "$rounds" ] && [ "$clean_exits" -eq "$total" ]
