#!/usr/bin/env bash
# The Linux program's end-to-end tests: the real windows in a virtual X
# server, driven from outside as a user would (xdotool, a real drag source),
# once without and once with a window manager.
#   e2e.sh BUILD_DIR [ARTEFACT_DIR]
# Screenshots go to ARTEFACT_DIR (default BUILD_DIR/e2e-artefacts).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
bin="$build/tests/e2e-linux"
artefacts=${2:-$build/e2e-artefacts}
mkdir -p "$artefacts"
artefacts=$(cd "$artefacts" && pwd)
rm -f "$artefacts/case-times.txt"

source "$here/x_session.sh"
source "$here/toolkit_cases.sh"
source "$here/program_cases.sh"
source "$here/wayland_cases.sh"
source "$here/accessibility_cases.sh"
source "$here/wayland_input_cases.sh"
source "$here/first_frame_cases.sh"

scratch=""
trap 'stop_x_session; stop_wayland_session; [ -n "$scratch" ] && rm -rf "$scratch"' EXIT

for manager in ${E2E_MANAGERS:-none openbox}; do
  echo "--- window manager: $manager"
  scratch=$(mktemp -d)
  suffix="-$manager"
  start_x_session || exit 1
  if [ "$manager" = openbox ]; then start_window_manager || exit 1; fi
  run_toolkit_cases
  run_program_cases
  run_accessibility_cases
  if [ "$manager" = none ]; then
    check "program: the first frames after the map show the final states, no transition" \
      case_first_frames_show_the_final_states
  fi
  stop_x_session
  window_manager_pid=""
  rm -rf "$scratch"
done

echo "--- Wayland only"
scratch=$(mktemp -d)
run_wayland_cases
stop_wayland_session
rm -rf "$scratch"

echo "--- Wayland with input (weston nested in the X server)"
scratch=$(mktemp -d)
# A screen tall enough for the opened window at scale 2 wherever weston puts it.
x_screen=1700x1400x24 start_x_session || exit 1
run_wayland_input_cases
stop_x_session
rm -rf "$scratch"

echo "Screenshots: $artefacts"
echo "$tests_passed passed, $tests_failed failed"
for name in "${failed_names[@]}"; do echo "failed: $name"; done
[ "$tests_failed" -eq 0 ]
