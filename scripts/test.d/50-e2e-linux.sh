# End-to-end tests of the Linux program in a virtual X server (Xvfb), without
# and with a window manager, driven as a user would. Screenshots are kept in
# build/e2e-artefacts.
set -euo pipefail
cmake --preset unit
cmake --build --preset unit --target quillbox toolkit_driver drag_source x_tool
bash tests/e2e-linux/e2e.sh build build/e2e-artefacts

# Desktop integration: what `cmake --install` puts in place, and a desktop
# entry that desktop-file-validate accepts.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
entry=share/applications/org.quillbox.quillbox.desktop
window=$(sed -n 's/^CMAKE_INSTALL_LIBEXECDIR:PATH=//p' build/CMakeCache.txt)/quillbox/quillbox-window
for file in bin/quillbox $window $entry share/icons/hicolor/scalable/apps/quillbox.svg \
  share/metainfo/org.quillbox.quillbox.metainfo.xml share/man/man1/quillbox.1.gz \
  share/kio/servicemenus/quillbox.desktop share/nemo/actions/quillbox.nemo_action; do
  [ -f "$prefix/$file" ] || { echo "cmake --install did not install $file"; exit 1; }
done
desktop-file-validate "$prefix/$entry"
grep -qx 'Exec=quillbox %F' "$prefix/$entry"
echo "ok   cmake --install: program, icon, desktop entry, metainfo, man page and file-manager actions in their XDG places"
# The installed launcher finds its window program where it was installed:
# without a display the window program's toolkit is what says so.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$prefix" "$prefix/bin/quillbox" "$prefix/x" >/dev/null 2>"$prefix/errors.txt" ||
  status=$?
[ "$status" = 1 ] && [ "$(cat "$prefix/errors.txt")" = "quillbox: cannot open display" ] ||
  { echo "FAIL the installed program did not start its window program: $status $(cat "$prefix/errors.txt")"; exit 1; }
echo "ok   cmake --install: the installed program starts its window program from $window"
