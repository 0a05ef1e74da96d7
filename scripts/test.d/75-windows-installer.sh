# The Windows installer and the portable zip: built (NSIS, the target
# `installer`; the target `portable`) and signed with a throwaway certificate
# made here, each signature verified, and the program built again in another
# folder, the same file; then under Wine, in a prefix of its
# own: an installation into a chosen folder and an upgrade that finds it
# again, an orphaned older installation whose uninstaller leaves the current
# one alone, an upgrade while Quillbox runs (silent: exit code 2, the old
# program untouched; interactive: the question read back, Cancel, then Retry
# once it is closed, and the finish page), the uninstall entry's values, one
# pack by the installed program, uninstalls that keep the settings (silent)
# and remove them (answered No), and the setup under a German UI, its pages in
# German, and under Chinese ones.
set -euo pipefail
# Wine takes the UI language from the locale: English, whatever the machine's,
# with UTF-8 for the texts passed to the Windows programs; a run in another
# language says so.
export LC_ALL=C.UTF-8
build=build-win32
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake -DQUILLBOX_WERROR=ON
cmake --build "$build"

failed=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failed=1; }
check() { local what=$1; shift; if "$@"; then ok "$what"; else fail "$what"; fi; }

# --- signed with a certificate that lives only for this run -------------------
signing=$(mktemp -d)
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillbox test signing" \
  -keyout "$signing/key.pem" -out "$signing/cert.pem" 2>/dev/null
export QUILLBOX_SIGN_CERT="$signing/cert.pem" QUILLBOX_SIGN_KEY="$signing/key.pem"
# What was made unsigned before is made again, signed.
rm -rf "$build/dist" "$build"/quillbox-*-win64-setup.exe "$build"/quillbox-*-win64-portable.zip
cmake --build "$build" --target installer portable
unset QUILLBOX_SIGN_CERT QUILLBOX_SIGN_KEY
bash tests/e2e-win32/build-7zip.sh "$build/7zip"
setup=$(ls "$PWD/$build"/quillbox-*-win64-setup.exe)
portable=$(ls "$PWD/$build"/quillbox-*-win64-portable.zip)
echo "installer: $setup ($(stat -c %s "$setup") bytes)"
echo "portable:  $portable ($(stat -c %s "$portable") bytes)"
echo "program:   $PWD/$build/dist/quillbox.exe ($(stat -c %s "$build/dist/quillbox.exe") bytes)"
signed() { osslsigncode verify -in "$1" -CAfile "$signing/cert.pem" >"$signing/verify.txt" 2>&1 ||
  { cat "$signing/verify.txt"; return 1; }; }
check "the installer is signed" signed "$setup"
check "the program is signed" signed "$build/dist/quillbox.exe"

# --- reproducible: built again in another folder, the same program ------------
# (its catalogs built in as resources included), once stripped.
again="$PWD/$build/built-again"
rm -rf "$again"
cmake -S . -B "$again" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake -DQUILLBOX_WERROR=ON \
  -DQUILLBOX_TESTS=OFF >/dev/null
cmake --build "$again" --target quillbox >/dev/null
for program in "$build/quillbox.exe" "$again/quillbox.exe"; do
  x86_64-w64-mingw32-strip --strip-all -o "$program.stripped" "$program"
done
check "quillbox.exe built again in another folder is the same file" \
  cmp -s "$build/quillbox.exe.stripped" "$again/quillbox.exe.stripped"
rm -rf "$again" "$build/quillbox.exe.stripped"

if [ "$(7z l -ba -slt "$portable" | sed -n 's/^Path = //p' | sort | tr '\n' ' ')" = "LICENSE.txt README.txt quillbox.exe " ]; then
  ok "the portable zip holds quillbox.exe, the README and the licence"
else
  fail "the portable zip holds quillbox.exe, the README and the licence"
  7z l "$portable"
fi
7z e -y -o"$signing/portable" "$portable" >/dev/null
check "the portable zip's program is the signed one" cmp -s "$signing/portable/quillbox.exe" "$build/dist/quillbox.exe"
readme_for_windows() {
  local readme=$signing/portable/README.txt
  # Windows line ends, and the Windows words a user looks for.
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] &&
    grep -q 'Send to > Quillbox' "$readme" && grep -q '7-Zip' "$readme" && grep -q 'Quillbox.ini' "$readme" &&
    ! grep -q -E 'apt|cmake|GTK' "$readme"
}
check "the README is the Windows user's" readme_for_windows

. tests/e2e-win32/wine-env.sh
cleanup() { wine_teardown; rm -rf "$signing"; }
trap cleanup EXIT
mkdir -p "$build/installer-check"
wine_setup "$PWD/$build/installer-check"
# Shortcuts made in the prefix stay there: no menu entries on this machine.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
wine_register_packer "$PWD/$build/7zip"
windows_path() { "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unix_path() { "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
default_folder="$("$WINE" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')\\Programs\\Quillbox"
custom_folder='C:\Tools\Quillbox'
default_unix=$(unix_path "$default_folder")
custom_unix=$(unix_path "$custom_folder")
temp_unix=$(unix_path "$("$WINE" cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')")
setup_log="$temp_unix/Quillbox-setup.log"
checker="$build/tests/e2e-win32/quillbox_installer_check.exe"
driver="$build/tests/e2e-win32/quillbox_setup_driver.exe"

export QUILLBOX_SETUP
QUILLBOX_SETUP=$(windows_path "$setup")
installed_check() { QUILLBOX_INSTALL_FOLDER=$1 timeout 120 "$WINE" "$checker" --gtest_brief=1 --gtest_filter='Installed.*'; }
uninstalled_check() {
  QUILLBOX_KEPT_SETTINGS=$1 timeout 120 "$WINE" "$checker" --gtest_brief=1 --gtest_filter='Uninstalled.*'
}
# The uninstaller runs from a copy of itself in the temporary folder and ends
# at once; the copy removes the installation.
until_gone() { for _ in $(seq 300); do [ -e "$1" ] || return 0; sleep 0.2; done; return 1; }
drive() { timeout 90 "$WINE" "$driver" "$@" | tr -d '\r'; }
# What the user sees at a step, for a person to look at.
screens="$PWD/$build/installer-check/screenshots"
mkdir -p "$screens"
screenshot() { sleep 0.5; import -display "$DISPLAY" -window root "$screens/$1.png" 2>/dev/null || true; }

# --- a chosen folder, found again by the next version -------------------------
check "the setup installs silently into a chosen folder" timeout 120 "$WINE" "$setup" /S "/D=$custom_folder"
check "... with the entries of that folder" installed_check "$custom_folder"
check "the next setup installs silently" timeout 120 "$WINE" "$setup" /S
check "... into the folder of the installation before it" installed_check "$custom_folder"
check "... and not into the default folder" test ! -e "$default_unix"

# --- an orphaned installation, and its uninstaller ----------------------------
check "a setup into another folder" timeout 120 "$WINE" "$setup" /S "/D=$default_folder"
check "... takes the entries over" installed_check "$default_folder"
check "the orphan's silent uninstall" timeout 120 "$WINE" "$custom_unix/uninstall.exe" /S
check "... removes the orphan's folder" until_gone "$custom_unix"
check "... and leaves the current installation's entries alone" installed_check "$default_folder"

# --- an upgrade while Quillbox runs -------------------------------------------
# The running "old" program: the build's unstripped quillbox.exe, unlike the
# installed one byte for byte.
old="$PWD/$build/quillbox.exe"
new="$PWD/$build/dist/quillbox.exe"
cp "$old" "$default_unix/quillbox.exe"
"$WINE" "$default_unix/quillbox.exe" >/dev/null 2>&1 &
running=$!
check "Quillbox runs from the installed folder" drive wait-quillbox
rm -f "$setup_log"
code=0
timeout 120 "$WINE" "$setup" /S || code=$?
check "a silent setup while it runs ends with exit code 2 (was $code)" test "$code" = 2
check "... leaves the running program as it was" cmp -s "$old" "$default_unix/quillbox.exe"
check "... and says why in its log" grep -q 'Quillbox is still running from' <(iconv -f UTF-16 -t UTF-8 "$setup_log")

# Interactive: the question names Retry and Cancel; Cancel ends the setup.
"$WINE" "$setup" >/dev/null 2>&1 &
interactive=$!
licence=$(drive click "I Agree") || fail "the licence page is shown"
check "the setup's pages carry the program's own branding" \
  grep -q "^Quillbox $(sed -n 's/^#define QUILLBOX_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/quillbox_version.h")\$" <<<"$licence"
check "... and none of NSIS's" bash -c '! grep -q Nullsoft <<<"$1"' - "$licence"
drive click "Install" >/dev/null || fail "the folder page is shown"
question=$(drive show "Retry" || true)
screenshot 1-close-quillbox-question
echo "$question" | sed 's/^/    | /'
check "the setup asks to close Quillbox, naming Retry and Cancel" \
  grep -q 'must be closed.*Retry.*Cancel' <<<"$(echo "$question" | tr '\n' ' ')"
drive click "Cancel" >/dev/null || fail "Cancel can be pressed"
code=0
timeout 60 tail --pid=$interactive -f /dev/null || true
wait $interactive || code=$?
check "Cancel ends the setup with exit code 2 (was $code)" test "$code" = 2
check "... and leaves the running program as it was" cmp -s "$old" "$default_unix/quillbox.exe"

# Retry once Quillbox is closed: installed, and the finish page explains Send To.
"$WINE" "$setup" >/dev/null 2>&1 &
interactive=$!
drive click "I Agree" >/dev/null || fail "the licence page is shown"
drive click "Install" >/dev/null || fail "the folder page is shown"
drive show "Retry" >/dev/null || fail "the setup asks again to close Quillbox"
check "Quillbox is closed" drive close-quillbox
wait $running || true
drive click "Retry" >/dev/null || fail "Retry can be pressed"
finish=$(drive show "Finish" || true)
screenshot 2-finish-page
drive click "Finish" >/dev/null || fail "Finish can be pressed"
echo "$finish" | sed 's/^/    | /'
check "the finish page says how to pack with Send To" grep -q 'choose Send to > Quillbox' <<<"$(echo "$finish" | tr '\n' ' ')"
check "... and opens nothing unless asked" grep -qx '\[ \] Open the Send To folder' <<<"$finish"
code=0
timeout 60 tail --pid=$interactive -f /dev/null || true
wait $interactive || code=$?
check "Retry installs once Quillbox is closed (exit code $code)" test "$code" = 0
check "... the new program" cmp -s "$new" "$default_unix/quillbox.exe"
check "the uninstall entry and the shortcuts" installed_check "$default_folder"
check "the installed program is signed" signed "$default_unix/quillbox.exe"
check "the installed uninstaller is signed" signed "$default_unix/uninstall.exe"
echo "uninstaller: $default_unix/uninstall.exe ($(stat -c %s "$default_unix/uninstall.exe") bytes)"

# --- one pack by the installed program (it leaves settings and a packing list) --
export QUILLBOX_EXE QUILLBOX_INSTALLED_EXE
QUILLBOX_INSTALLED_EXE="$default_folder\\quillbox.exe"
QUILLBOX_EXE=$QUILLBOX_INSTALLED_EXE
timeout 120 "$WINE" "$build/tests/e2e-win32/quillbox_e2e_driver.exe" --gtest_brief=1 \
  --gtest_filter='EndToEnd.TheInstalledProgramPacksAFileWhereItIsInstalled' || failed=1
check "the installed program kept its settings beside itself" test -s "$default_unix/Quillbox.ini"
check "... and its packing list in the temporary folder" test -s "$temp_unix/PackList.txt"

# --- uninstalls: silent keeps the settings, No removes them -------------------
check "the silent uninstall" timeout 120 "$WINE" "$default_unix/uninstall.exe" /S
check "... keeps only the settings" until_gone "$default_unix/uninstall.exe"
check "... and removes the packing list and every entry" uninstalled_check 1
cp "$default_unix/Quillbox.ini" "$signing/kept.ini"
check "a setup after it" timeout 120 "$WINE" "$setup" /S
check "... finds the kept settings" cmp -s "$signing/kept.ini" "$default_unix/Quillbox.ini"

"$WINE" "$default_unix/uninstall.exe" >/dev/null 2>&1 &
drive click "Uninstall" >/dev/null || fail "the uninstaller's first page is shown"
keep=$(drive show "No" || true)
screenshot 3-keep-settings-question
echo "$keep" | sed 's/^/    | /'
check "the uninstaller asks whether to keep the settings" grep -q 'Keep your Quillbox settings' <<<"$keep"
drive click "No" >/dev/null || fail "No can be pressed"
drive click "Close" >/dev/null || true
check "answered No, it removes the folder" until_gone "$default_unix"
check "... and leaves nothing" uninstalled_check 0

# --- in the user's language ---------------------------------------------------
# Under a German UI (Wine takes it from the locale, made for the run) the pages are German: MUI2's
# own texts, as NSIS's German files give them, and the setup's own texts, as
# the C library's gettext finds them in the build's German catalog.
nsis_languages="/usr/share/nsis/Contrib/Language files"
nlf_text() { sed -n "/^# \^$1\$/{n;p;}" "$nsis_languages/${2:-German}.nlf" | tr -d '\r'; }
mui_text() { sed -n "s/.*\b$1 \"\(.*\)\"\r*\$/\1/p" "$nsis_languages/German.nsh"; }
german() { LANGUAGE=de LC_ALL=C.UTF-8 TEXTDOMAINDIR="$PWD/$build/locale" gettext -d quillbox "$1"; }
LOCPATH=$(wine_locale de_DE.UTF-8 "$PWD/$build") LC_ALL=de_DE.UTF-8 "$WINE" "$setup" >/dev/null 2>&1 &
interactive=$!
licence=$(drive show "$(nlf_text AgreeBtn)" || true)
screenshot 4-german-licence-page
echo "$licence" | sed 's/^/    | /'
check "under a German UI the setup's first page is German" grep -qxF "$(mui_text MUI_TEXT_LICENSE_TITLE)" <<<"$licence"
check "... with its German buttons" grep -qxF "$(nlf_text CancelBtn)" <<<"$licence"
drive click "$(nlf_text AgreeBtn)" >/dev/null || fail "the German licence page can be agreed to"
drive click "$(nlf_text InstallBtn)" >/dev/null || fail "the German folder page is shown"
finish=$(drive show "$(mui_text MUI_BUTTONTEXT_FINISH)" || true)
screenshot 5-german-finish-page
echo "$finish" | sed 's/^/    | /'
check "the finish page has the setup's own German title" grep -qxF "$(german 'Quillbox is installed')" <<<"$finish"
check "... and its German choice" grep -qxF "[ ] $(german 'Open the Send To folder')" <<<"$finish"
drive click "$(mui_text MUI_BUTTONTEXT_FINISH)" >/dev/null || fail "the German finish page can be closed"
code=0
timeout 60 tail --pid=$interactive -f /dev/null || true
wait $interactive || code=$?
check "the German setup installs (exit code $code)" test "$code" = 0
check "the silent uninstall after it" timeout 120 "$WINE" "$default_unix/uninstall.exe" /S
check "... removes it" until_gone "$default_unix"

# Chinese: Simplified under a Simplified Chinese UI; under a Traditional one
# English, as the program gives it (NSIS alone would take the Simplified
# pages for any Chinese).
chinese_page() {
  LOCPATH=$(wine_locale "$1" "$PWD/$build") LC_ALL=$1 "$WINE" "$setup" >/dev/null 2>&1 &
  local setup_run=$! shown=0
  if drive show "$2" >/dev/null; then
    drive click "$2" >/dev/null || true
    timeout 60 tail --pid=$setup_run -f /dev/null || true
  else
    shown=1
  fi
  # Still open when its page was another than the one looked for.
  kill "$setup_run" 2>/dev/null || true
  wait "$setup_run" || true
  return $shown
}
check "under a Simplified Chinese UI the setup is in Simplified Chinese" \
  chinese_page zh_CN.UTF-8 "$(nlf_text CancelBtn SimpChinese)"
check "under a Traditional Chinese UI it is in English" chinese_page zh_TW.UTF-8 Cancel
exit $failed
