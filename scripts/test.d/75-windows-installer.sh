# The Windows installer and the portable zip: built (NSIS, the target
# `installer`; the target `portable`), then under Wine a silent install, which
# must put every file and shortcut in place, one pack by the installed
# program, and a silent uninstall, which must remove all of it.
set -euo pipefail
build=build-win32
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake -DQUILLBOX_WERROR=ON
cmake --build "$build"
cmake --build "$build" --target installer portable
bash tests/e2e-win32/build-7zip.sh "$build/7zip"
setup=$(ls "$PWD/$build"/quillbox-*-win64-setup.exe)
portable=$(ls "$PWD/$build"/quillbox-*-win64-portable.zip)
echo "installer: $setup ($(stat -c %s "$setup") bytes)"
echo "portable:  $portable ($(stat -c %s "$portable") bytes)"

failed=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failed=1; }

if [ "$(7z l -ba -slt "$portable" | sed -n 's/^Path = //p' | sort | tr '\n' ' ')" = "LICENSE.txt README.md quillbox.exe " ]; then
  ok "the portable zip holds quillbox.exe, the README and the licence"
else
  fail "the portable zip holds quillbox.exe, the README and the licence"
  7z l "$portable"
fi

. tests/e2e-win32/wine-env.sh
trap wine_teardown EXIT
# A prefix of its own, so that nothing of the Wine stage's runs is found.
mkdir -p "$build/installer-check"
wine_setup "$PWD/$build/installer-check"
# Shortcuts made in the prefix stay there: no menu entries on this machine.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
wine_register_packer "$PWD/$build/7zip"
local_programs="$("$WINE" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')\\Programs\\Quillbox"
installed=$("$WINE" winepath -u "$local_programs" 2>/dev/null | tr -d '\r')
check="$build/tests/e2e-win32/quillbox_installer_check.exe"

timeout 120 "$WINE" "$setup" /S && ok "the installer runs silently" || fail "the installer runs silently"
timeout 120 "$WINE" "$check" --gtest_filter='Installed.*' || failed=1

export QUILLBOX_EXE QUILLBOX_INSTALLED_EXE
QUILLBOX_INSTALLED_EXE="$local_programs\\quillbox.exe"
QUILLBOX_EXE=$QUILLBOX_INSTALLED_EXE
timeout 120 "$WINE" "$build/tests/e2e-win32/quillbox_e2e_driver.exe" \
  --gtest_filter='EndToEnd.TheInstalledProgramPacksAFileWhereItIsInstalled' || failed=1

# The uninstaller runs from a copy of itself in the temporary folder and ends
# at once; its copy removes the installation.
timeout 120 "$WINE" "$installed/uninstall.exe" /S || fail "the uninstaller runs silently"
for _ in $(seq 300); do [ -e "$installed" ] || break; sleep 0.2; done
timeout 120 "$WINE" "$check" --gtest_filter='Uninstalled.*' || failed=1
exit $failed
