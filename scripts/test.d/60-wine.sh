# The Windows program: cross-built with MinGW-w64 and tested under Wine in a
# headless X server: the core's tests against the Win32 system layer, the
# toolkit's own tests, and end-to-end tests of quillbox.exe with the genuine
# Windows 7-Zip (built from Debian's source package, cached in the build folder),
# the window's language under an English and a German UI among them.
set -euo pipefail
# Wine takes the UI language from the locale: English, whatever the machine's,
# with UTF-8 for the texts passed to the Windows programs; a run in another
# language says so.
export LC_ALL=C.UTF-8
build=build-win32
cmake --preset win32
cmake --build --preset win32
bash tests/e2e-win32/build-7zip.sh "$build/7zip"

. tests/e2e-win32/wine-env.sh
trap wine_teardown EXIT
wine_setup "$PWD/$build"
wine_register_packer "$PWD/$build/7zip"

windows_path() { "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
shots="$PWD/$build/screenshots"
rm -rf "$shots"
mkdir -p "$shots"
export QUILLBOX_EXE QUILLBOX_DROP_HELPER QUILLBOX_SCREENSHOTS
QUILLBOX_EXE=$(windows_path "$PWD/$build/quillbox.exe")
QUILLBOX_DROP_HELPER=$(windows_path "$PWD/$build/tests/e2e-win32/drop_helper.dll")
QUILLBOX_SCREENSHOTS=$(windows_path "$shots")
# The languages the fit check runs in: the pseudo-language and those shipped.
export QUILLBOX_LANGUAGES
QUILLBOX_LANGUAGES="en@pseudo $(sed 's/#.*//' po/LINGUAS | tr '\n' ' ')"
# Wine passes these on to the Windows programs it starts.
export WINEDLLOVERRIDES

# The core's tests pack and unpack with this 7-Zip.
export QUILLBOX_TEST_7Z
QUILLBOX_TEST_7Z=$(windows_path "$PWD/$build/7zip/7z.exe")

# The window's texts in a language, as the C library's gettext finds them in
# the build's catalogs, for the driver to hold the window's against.
catalog() { LANGUAGE=$1 LC_ALL=C.UTF-8 TEXTDOMAINDIR="$PWD/$build/locale" "${@:2}"; }
language_texts() {
  local name=$1 language=$2 count
  count=$(catalog "$language" ngettext -d quillbox '%d items in packing list' '%d items in packing list' 2)
  export "QUILLBOX_PLACE_$name=$(catalog "$language" gettext -d quillbox '&Place')" "QUILLBOX_COUNT_$name=${count//%d/2}"
}
export QUILLBOX_UI_LANGUAGE=en QUILLBOX_SETTINGS_LANGUAGES="de ja ru"
language_texts UI en
for language in $QUILLBOX_SETTINGS_LANGUAGES; do language_texts "$language" "$language"; done

failed=0
echo "--- quillbox_tests (the core's tests against the Win32 system layer)"
timeout 600 "$WINE" "$build/tests/quillbox_tests.exe" || failed=1
for tests in tests/e2e-win32/quillbox_win32_toolkit_tests.exe tests/e2e-win32/quillbox_e2e_driver.exe; do
  echo "--- $tests"
  timeout 600 "$WINE" "$build/$tests" || failed=1
done

# Under a German UI (Wine takes it from the locale, made for the run): the
# window in German, and in the languages the settings name.
echo "--- tests/e2e-win32/quillbox_e2e_driver.exe under a German UI"
QUILLBOX_UI_LANGUAGE=de
language_texts UI de
LOCPATH=$(wine_locale de_DE.UTF-8 "$PWD/$build") LC_ALL=de_DE.UTF-8 timeout 600 \
  "$WINE" "$build/tests/e2e-win32/quillbox_e2e_driver.exe" \
  --gtest_filter='LanguageEndToEnd.*' || failed=1

for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
echo "screenshots: $(ls "$shots" 2>/dev/null | tr '\n' ' ')"
exit $failed
