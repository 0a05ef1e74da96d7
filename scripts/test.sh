#!/usr/bin/env bash
# Builds Quillbox and runs every test: each stage in scripts/test.d in turn.
# Exits non-zero when any stage fails.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh" || exit 1
cd "$here/.."
failed=""
for stage in "$here"/test.d/*.sh; do
  name=$(basename "$stage" .sh)
  echo "=== $name"
  if ! bash "$stage"; then
    failed="$failed $name"
    echo "=== $name FAILED"
  fi
done
if [ -n "$failed" ]; then
  echo "Failed stages:$failed"
  exit 1
fi
echo "All test stages passed."
