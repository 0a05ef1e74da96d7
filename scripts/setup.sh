#!/usr/bin/env bash
# Installs the Debian packages of the lists in scripts/packages.d: those
# named (`setup.sh program demo` for program.txt and demo.txt), or, without
# names, all of them, which building and testing everything need. Uses sudo
# only when not root. While another package manager holds apt's locks it
# waits (up to 20 minutes) instead of failing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=()
if [ $# -eq 0 ]; then
  lists=("$here"/packages.d/*.txt)
else
  for name in "$@"; do
    [ -f "$here/packages.d/$name.txt" ] || { echo "setup.sh: no package list $name" >&2; exit 1; }
    lists+=("$here/packages.d/$name.txt")
  done
fi
packages=$(sed 's/#.*//' "${lists[@]}" | xargs -n 1 | sort -u)
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -n "$missing" ] || exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
lock_wait=${QUILLBOX_APT_LOCK_WAIT:-1200}
retry=${QUILLBOX_APT_LOCK_RETRY:-5}  # whole seconds
# apt-get with the dpkg lock waited for; a lock apt does not wait for itself
# (the package lists', the download folder's) is tried again every few seconds.
apt_get() {
  local errors waited=0 status
  errors=$(mktemp)
  while true; do
    status=0
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$errors" || status=$?
    if [ "$status" -ne 0 ] && grep -Eq 'Could not get lock|Unable to lock|unable to acquire' "$errors" && [ "$waited" -lt "$lock_wait" ]; then
      [ "$waited" -eq 0 ] && echo "Another package manager is at work; waiting for it to finish." >&2
      sleep "$retry"
      waited=$((waited + retry))
      continue
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
  done
}
echo "Installing:$missing"
apt_get update
# shellcheck disable=SC2086
apt_get install -y --no-install-recommends $missing
