# The Windows program: cross-built with MinGW-w64 and tested under Wine in a
# headless X server: the core's tests against the Win32 system layer, the
# toolkit's own tests, and end-to-end tests of quillbox.exe with the genuine
# Windows 7-Zip (built from Debian's source package, cached in the build folder).
set -euo pipefail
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
# Wine passes these on to the Windows programs it starts.
export WINEDLLOVERRIDES

# The core's tests pack and unpack with this 7-Zip.
export QUILLBOX_TEST_7Z
QUILLBOX_TEST_7Z=$(windows_path "$PWD/$build/7zip/7z.exe")

failed=0
echo "--- quillbox_tests (the core's tests against the Win32 system layer)"
timeout 600 "$WINE" "$build/tests/quillbox_tests.exe" || failed=1
for tests in tests/e2e-win32/quillbox_win32_toolkit_tests.exe tests/e2e-win32/quillbox_e2e_driver.exe; do
  echo "--- $tests"
  timeout 600 "$WINE" "$build/$tests" || failed=1
done

for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
echo "screenshots: $(ls "$shots" 2>/dev/null | tr '\n' ' ')"
exit $failed
