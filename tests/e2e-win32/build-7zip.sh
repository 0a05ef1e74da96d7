#!/usr/bin/env bash
# Builds the genuine Windows 7-Zip console program from Debian's own 7zip
# source package with MinGW-w64, so that the tests under Wine run a packer
# that Wine can start and wait for. The standalone bundle (7za) needs no
# 7z.dll; it is installed as 7z.exe. The result is cached: a later run with
# the program already built does nothing.
#   build-7zip.sh <output folder>   ->   <output folder>/7z.exe
set -euo pipefail
out=$(mkdir -p "$1" && cd "$1" && pwd)
if [ -s "$out/7z.exe" ]; then
  echo "7z.exe already built in $out"
  exit 0
fi
work="$out/source"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# apt-get source needs deb-src entries: made from the machine's own package
# sources, so the source comes from wherever its binary packages come from.
if ! apt-get source --download-only --print-uris 7zip >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] && [ "$(basename "$file")" != quillbox-src.sources ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file"
    echo
  done | $sudo tee /etc/apt/sources.list.d/quillbox-src.sources >/dev/null
  if [ -e /etc/apt/sources.list ]; then
    sed -n -E 's/^deb[[:space:]]+/deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/quillbox-src.list >/dev/null
  fi
  $sudo apt-get update
fi
apt-get source --download-only 7zip
tar xf ./*.orig.tar.*
bundle=$(echo "$work"/*/CPP/7zip/Bundles/Alone)
[ -d "$bundle" ] || { echo "no 7-Zip source tree found" >&2; exit 1; }
cd "$bundle"
# MSYSTEM selects the Unix shell commands of the makefile's MinGW branch.
make -f makefile.gcc -j"$(nproc)" IS_MINGW=1 IS_X64=1 MSYSTEM=MINGW64 \
  CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
  RC="x86_64-w64-mingw32-windres" CFLAGS_WARN_WALL="-w" O=_o
cp _o/7za.exe "$out/7z.exe.part"
mv "$out/7z.exe.part" "$out/7z.exe"
rm -rf "$work"
echo "built $out/7z.exe"
