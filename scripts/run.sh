#!/usr/bin/env bash
# Builds Quillbox and starts it with the given paths.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
cd "$here/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
if [ ! -x build/quillbox ]; then
  echo "The Linux window is not built yet: only the tests can run so far (scripts/test.sh)." >&2
  exit 1
fi
exec build/quillbox "$@"
