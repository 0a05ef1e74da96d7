# The Debian package: made by CPack, checked by lintian, its metainfo and
# desktop entry validated, installed with apt on this machine, one pack with
# the installed program in a virtual X server, and removed without a trace.
set -euo pipefail
build=build-deb
# Debian's own compiler and linker flags (hardening included), as a Debian
# build of the package would use them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_TESTS=OFF -DQUILLBOX_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f "$build"/quillbox_*.deb
cmake --build "$build" --target package
deb=$(ls "$PWD/$build"/quillbox_*.deb)
echo "package: $deb ($(stat -c %s "$deb") bytes)"

failed=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failed=1; }

# lintian ends with 2 on any error; warnings and notes are shown.
if lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges'; then :; fi
if lintian --fail-on error "$deb" >/dev/null 2>&1; then ok "lintian reports no error"; else fail "lintian reports no error"; fi

unpacked=$(mktemp -d)
scratch=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
app_id=org.quillbox.quillbox
metainfo="$unpacked/usr/share/metainfo/$app_id.metainfo.xml"
entry="$unpacked/usr/share/applications/$app_id.desktop"
if appstreamcli validate --no-net "$metainfo" && grep -q "<id>$app_id</id>" "$metainfo" &&
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"; then
  ok "appstreamcli validates the metainfo; its id names the desktop entry"
else
  fail "appstreamcli validates the metainfo; its id names the desktop entry"
fi
if desktop-file-validate "$entry" && grep -qx 'Exec=quillbox %F' "$entry"; then
  ok "desktop-file-validate accepts the desktop entry"
else
  fail "desktop-file-validate accepts the desktop entry"
fi
for file in usr/bin/quillbox usr/share/icons/hicolor/scalable/apps/quillbox.svg usr/share/man/man1/quillbox.1.gz \
  usr/share/doc/quillbox/copyright usr/share/doc/quillbox/changelog.gz; do
  [ -f "$unpacked/$file" ] || fail "the package holds $file"
done
grep -qx 'Exec=quillbox %F' "$unpacked/usr/share/kio/servicemenus/quillbox.desktop" &&
  grep -qx 'Exec=quillbox %F' "$unpacked/usr/share/nemo/actions/quillbox.nemo_action" &&
  ok "the Dolphin service menu and the Nemo action start quillbox with the selected items" ||
  fail "the Dolphin service menu and the Nemo action start quillbox with the selected items"
dpkg-deb -f "$deb" Depends | grep -q 'libgtk-3-0' && [ "$(dpkg-deb -f "$deb" Recommends)" = "7zip | p7zip-full" ] &&
  ok "depends on the GTK 3 runtime, recommends 7zip" || fail "depends on the GTK 3 runtime, recommends 7zip"

# --- installed with apt, used once, removed ----------------------------------------
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo -n"
apt() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 "$@"; }
# One run of this check at a time on a machine.
exec 9>/tmp/quillbox-package-check.lock
flock 9
if dpkg-query -W -f='${Status}' quillbox 2>/dev/null | grep -q 'install ok installed'; then
  fail "quillbox is already installed on this machine; remove it first (apt-get purge quillbox)"
  exit 1
fi
source tests/e2e-linux/x_session.sh
cleanup() {
  stop_x_session
  if dpkg-query -W -f='${Status}' quillbox 2>/dev/null | grep -q 'install ok'; then apt purge -y quillbox >/dev/null 2>&1; fi
  rm -rf "$unpacked" "$scratch"
}
trap cleanup EXIT
if apt install -y --no-install-recommends "$deb" >"$scratch/apt.txt" 2>&1; then
  ok "apt installs the package"
else
  fail "apt installs the package"
  cat "$scratch/apt.txt"
  exit 1
fi
dpkg-query -L quillbox >"$scratch/files.txt"

# The installed program, with settings of its own in a scratch home.
pack_with_installed() {
  local home="$scratch/home"
  mkdir -p "$home/config/quillbox" "$home/target" "$home/Desktop"
  mkdir -p -m 0700 "$home/run"
  printf 'packed by the installed program\n' >"$home/notes.txt"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/viewer-ran.txt"\n' "$home" >"$home/viewer.sh"
  chmod +x "$home/viewer.sh"
  printf '%s\r\n' "[Viewer]" "Selected=2" "ZipViewer=$home/viewer.sh" "[MRU]" "mru1=$home/target/" \
    >"$home/config/quillbox/Quillbox.ini"
  [ "$(command -v quillbox)" = /usr/bin/quillbox ] || return 1
  [ "$(quillbox --version | head -n 1)" = "Quillbox $(sed -n 's/^#define QUILLBOX_VERSION_TEXT "\(.*\)"$/\1/p' \
    "$build/generated/quillbox_version.h")" ] || return 1
  start_x_session || return 1
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" quillbox "$home/notes.txt" \
    >"$scratch/program.txt" 2>&1 &
  local program=$! window
  window=$(quillbox_window) || { kill "$program"; return 1; }
  focus_window "$window"
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 15 installed.zip
  xdotool key Return
  wait_for_exit "$program" || { kill "$program"; return 1; }
  wait "$program" || return 1
  7z l -ba "$home/target/installed.zip" | grep -q ' notes\.txt$' || return 1
  grep -qx "$home/target/installed.zip" "$home/viewer-ran.txt"
}
if pack_with_installed; then
  ok "the installed program packs a file end to end"
else
  fail "the installed program packs a file end to end"
  cat "$scratch/program.txt" 2>/dev/null || true
fi
stop_x_session

apt purge -y quillbox >"$scratch/apt.txt" 2>&1 || { cat "$scratch/apt.txt"; fail "apt removes the package"; }
left=""
while IFS= read -r path; do
  [ -e "$path" ] || continue
  # A folder stays when it is not empty or another package owns it.
  if [ -d "$path" ] && { [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1; }; then continue; fi
  left="$left $path"
done <"$scratch/files.txt"
if [ -z "$left" ]; then ok "removal leaves no file behind"; else fail "removal leaves no file behind:$left"; fi
exit $failed
