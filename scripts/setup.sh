#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quillbox need
# (the union of the lists in scripts/packages.d). Uses sudo only when not root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
packages=$(sed 's/#.*//' "$here"/packages.d/*.txt | xargs)
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing:$missing"
  $sudo apt-get update
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi
