# The Debian package, built from debian/ as Debian builds it
# (`dpkg-buildpackage -us -uc -b`) in two copies of the sources in different
# folders, at different times, with other file dates, time zone and umask:
# the two .deb files must be identical byte for byte. Then lintian
# --pedantic on the binary and the source package (no tag at all), the
# package's files, metainfo and desktop entry, the hardening of the
# package's program and of the README's own CMake build, and on this
# machine: installed with apt, one pack with the installed program in a
# virtual X server, and purged without a trace.
set -euo pipefail
repo=$PWD
build=$repo/build-deb
rm -rf "$build"
mkdir -p "$build"

failed=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failed=1; }

# The sources as they stand (committed or not), without build folders.
copy_sources() {
  mkdir -p "$1"
  git -C "$repo" ls-files -z --cached --others --exclude-standard | grep -zv '^build' |
    (cd "$repo" && xargs -0 cp --parents -t "$1")
}
package_build() {
  local folder=$1
  (cd "$folder" && dpkg-buildpackage -us -uc -b) >"$folder.log" 2>&1 || { tail -n 40 "$folder.log"; return 1; }
}

copy_sources "$build/first/quillbox"
if package_build "$build/first/quillbox"; then ok "dpkg-buildpackage builds the package"; else fail "dpkg-buildpackage builds the package"; exit 1; fi
deb=$(ls "$build"/first/quillbox_*.deb)
for made in "$build"/first/*.deb; do echo "package: $made ($(stat -c %s "$made") bytes)"; done

# The second build: another folder, later, every source file dated otherwise.
copy_sources "$build/second/elsewhere/quillbox-sources"
find "$build/second" -exec touch -h -d '2001-02-03 04:05:06' {} +
sleep 2
if (umask 0002 && TZ=Pacific/Kiritimati package_build "$build/second/elsewhere/quillbox-sources"); then
  same=1
  for made in "$build"/first/*.deb; do
    other="$build/second/elsewhere/$(basename "$made")"
    if ! cmp "$made" "$other"; then
      same=0
      if command -v diffoscope >/dev/null; then
        diffoscope "$made" "$other" | head -n 60 || true
      else
        diff <(dpkg-deb -c "$made") <(dpkg-deb -c "$other") || true
        diff <(dpkg-deb -I "$made") <(dpkg-deb -I "$other") || true
      fi
    fi
  done
  if [ $same = 1 ]; then ok "two builds elsewhere and later give identical packages"; else fail "two builds give identical packages"; fi
else
  fail "the second build"
fi

# lintian, pedantic, every level: nothing to report.
lint() {
  local report
  report=$(lintian --pedantic --display-info --display-experimental "$1" 2>&1 | grep -v 'running with root privileges' || true)
  [ -z "$report" ] || { echo "$report"; return 1; }
}
if lint "$build/first/quillbox_"*_amd64.changes; then ok "lintian --pedantic: nothing on the binary package"; else
  fail "lintian --pedantic: nothing on the binary package"; fi
if (cd "$build/first/quillbox" && dpkg-buildpackage -us -uc -S -d >"$build/source.log" 2>&1) &&
  lint "$build/first/quillbox_"*_source.changes; then
  ok "lintian --pedantic: nothing on the source package"
  for made in "$build"/first/quillbox_*.dsc "$build"/first/quillbox_*.tar.xz; do
    echo "source: $made ($(stat -c %s "$made") bytes)"
  done
else
  fail "lintian --pedantic: nothing on the source package"
  tail -n 20 "$build/source.log"
fi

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
for file in usr/bin/quillbox usr/libexec/quillbox/quillbox-window usr/share/icons/hicolor/scalable/apps/quillbox.svg usr/share/man/man1/quillbox.1.gz \
  usr/share/doc/quillbox/copyright usr/share/doc/quillbox/changelog.gz; do
  [ -f "$unpacked/$file" ] || fail "the package holds $file"
done
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$unpacked/usr/share/doc/quillbox/copyright" && ok "the copyright file is machine-readable" ||
  fail "the copyright file is machine-readable"
grep -qx 'Exec=quillbox %F' "$unpacked/usr/share/kio/servicemenus/quillbox.desktop" &&
  grep -qx 'Exec=quillbox %F' "$unpacked/usr/share/nemo/actions/quillbox.nemo_action" &&
  ok "the Dolphin service menu and the Nemo action start quillbox with the selected items" ||
  fail "the Dolphin service menu and the Nemo action start quillbox with the selected items"

# The translations: the catalog of every language of po/LINGUAS and no
# other (the tests' pseudo-language never), found by the program where the
# package puts it, and the translated name and summary in the desktop entry,
# the file-manager entries and the metainfo.
languages=$(sed 's/#.*//' po/LINGUAS | xargs)
shipped=$(cd "$unpacked/usr/share/locale" 2>/dev/null && find . -name quillbox.mo |
  sed 's#^\./\([^/]*\)/LC_MESSAGES/quillbox\.mo$#\1#' | sort | xargs || true)
if [ "$shipped" = "$(tr ' ' '\n' <<<"$languages" | sort | xargs)" ] && ! find "$unpacked" -path '*pseudo*' | grep .; then
  ok "the package holds the catalogs of po/LINGUAS (${languages:-none}), not the pseudo-language"
else
  fail "the package holds the catalogs of po/LINGUAS (${languages:-none}), not the pseudo-language: it has ${shipped:-none}"
fi
# Each of the keys has a value in $language in the file.
translated_keys() {
  local file=$1 key
  shift
  for key in "$@"; do
    grep -q "^$key\[$language\]=." "$file" || return 1
  done
}
# The installed catalog's translation of the help's line of --version.
english="  --version  show the version and end"
help_line() {
  LANGUAGE=$1 LC_ALL=C.UTF-8 TEXTDOMAINDIR="$2" gettext -d quillbox -e "$english\\n"
}
# The launcher answers --help; what a start without a display says is the
# window program's, which it becomes.
no_display="quillbox: cannot open display"
mkdir -p -m 0700 "$scratch/unpacked-run"
for language in $languages; do
  translation=$(help_line "$language" "$unpacked/usr/share/locale")
  refusal=$(LANGUAGE=$language LC_ALL=C.UTF-8 TEXTDOMAINDIR="$unpacked/usr/share/locale" gettext -d quillbox "$no_display")
  speak() {
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch" XDG_CONFIG_HOME="$scratch/unpacked-config" \
      XDG_RUNTIME_DIR="$scratch/unpacked-run" LANGUAGE="$language" LC_ALL= LC_MESSAGES= LANG=C.UTF-8 \
      "$unpacked/usr/bin/quillbox" "$@" 2>&1 || true
  }
  help=$(speak --help)
  without_display=$(speak)
  if [ "$translation" != "$english" ] && grep -q -F -x -e "$translation" <<<"$help" &&
    [ "$refusal" != "$no_display" ] && grep -q -F -x -e "$refusal" <<<"$without_display"; then
    ok "$language: the package's launcher and window program, unpacked, find their catalog (\"$(sed "s/^ *//" <<<"$translation")\", \"$refusal\")"
  else
    fail "$language: the package's launcher and window program, unpacked, find their catalog"
    head -n 3 <<<"$help"
    echo "$without_display"
  fi
  # The names may stay the program's own; the descriptions and the summary
  # never stay English.
  if translated_keys "$entry" Name GenericName Comment Keywords &&
    ! grep -qx "Comment\[$language\]=$(sed -n 's/^Comment=//p' "$entry")" "$entry" &&
    translated_keys "$unpacked/usr/share/kio/servicemenus/quillbox.desktop" Name &&
    translated_keys "$unpacked/usr/share/nemo/actions/quillbox.nemo_action" Name Comment &&
    grep -q "<summary xml:lang=\"$language\">" "$metainfo" && grep -q "<name xml:lang=\"$language\">" "$metainfo" &&
    ! grep -q "<summary xml:lang=\"$language\">$(sed -n 's#^ *<summary>\(.*\)</summary>#\1#p' "$metainfo")<" "$metainfo"; then
    ok "$language: the desktop entry, the file-manager entries and the metainfo carry the translated name and summary"
  else
    fail "$language: the desktop entry, the file-manager entries and the metainfo carry the translated name and summary"
    grep "\[$language\]" "$entry" || true
    grep "xml:lang=\"$language\"" "$metainfo" | head -n 3 || true
  fi
done
dpkg-deb -f "$deb" Depends | grep -q 'libgtk-3-0' && [ "$(dpkg-deb -f "$deb" Recommends)" = "7zip | p7zip-full" ] &&
  ok "depends on the GTK 3 runtime, recommends 7zip" || fail "depends on the GTK 3 runtime, recommends 7zip"

# Hardened: position-independent, bound at start with read-only
# relocations and a stack protector, read off the program; the checked
# string and memory functions, read off the compile commands (the program
# may need none of them at run time: lintian's hardening-no-fortify-functions
# is overridden for that, see debian/quillbox.lintian-overrides). The
# package's program (Debian's flags) and that of the README's CMake build
# (the project's own) alike.
hardened() {
  local program=$1 commands=$2 dynamic symbols compiles
  dynamic=$(readelf -W -d -l -h "$program")
  symbols=$(readelf -W --dyn-syms "$program")
  grep -q 'Type: *DYN' <<<"$dynamic" && grep -q 'GNU_RELRO' <<<"$dynamic" &&
    grep -q -E 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" && grep -q '__stack_chk_fail' <<<"$symbols" || return 1
  compiles=$(grep -E ' -c [^ ]*/src/[^ ]*\.cpp' "$commands")
  [ -n "$compiles" ] && ! grep -v -e '-D_FORTIFY_SOURCE=2' <<<"$compiles" | grep -q . &&
    ! grep -v -e '-O[23s]' <<<"$compiles" | grep -q .
}
if hardened "$unpacked/usr/bin/quillbox" "$build/first/quillbox.log" &&
  hardened "$unpacked/usr/libexec/quillbox/quillbox-window" "$build/first/quillbox.log"; then
  ok "the package's program (the launcher and the window program) is hardened"
else
  fail "the package's program (the launcher and the window program) is hardened"
fi
cmake -S "$repo" -B "$build/cmake-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_TESTS=OFF -DQUILLBOX_WERROR=ON >/dev/null
cmake --build "$build/cmake-release" --target quillbox >/dev/null
ninja -C "$build/cmake-release" -t commands quillbox quillbox-window >"$build/cmake-release/commands.txt"
if hardened "$build/cmake-release/quillbox" "$build/cmake-release/commands.txt" &&
  hardened "$build/cmake-release/quillbox-window" "$build/cmake-release/commands.txt"; then
  ok "the README's CMake build is hardened"
else
  fail "the README's CMake build is hardened"
fi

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
for language in $languages; do
  translation=$(help_line "$language" /usr/share/locale)
  if [ "$translation" != "$english" ] &&
    env LANGUAGE="$language" LC_ALL= LC_MESSAGES= LANG=C.UTF-8 quillbox --help | grep -q -F -x -e "$translation"; then
    ok "$language: the installed quillbox --help speaks it"
  else
    fail "$language: the installed quillbox --help speaks it"
  fi
done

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
    "$build/cmake-release/generated/quillbox_version.h")" ] || return 1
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
dpkg-query -W quillbox >/dev/null 2>&1 && fail "purge leaves the package known to dpkg" || ok "purge leaves the package unknown to dpkg"
exit $failed
