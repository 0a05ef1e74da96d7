#!/usr/bin/env bash
# The C and C++ sources in the style of .clang-format.
#   bash scripts/format.sh           rewrites every file that differs
#   bash scripts/format.sh --check   names them and fails, changing nothing
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
  echo "format: ${#files[@]} files as .clang-format says"
else
  clang-format -i "${files[@]}"
fi
