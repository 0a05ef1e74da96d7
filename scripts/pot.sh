#!/bin/bash
# Makes the template of the program's catalogs from its sources:
#   bash scripts/pot.sh OUT.pot      writes the template
#   bash scripts/pot.sh --check      fails when po/quillbox.pot lacks a text
#                                    the sources mark, or holds one they no
#                                    longer mark
# Texts are marked in C++ with Tr, TrPlural, TrIn and Marked
# (src/text/translation.h); the desktop entry, the file-manager entries and
# the AppStream metainfo give theirs too.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

make_pot() {
  local out=$1 scratch
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  git ls-files -- 'src/*.cpp' 'src/*.h' >"$scratch/sources" 2>/dev/null ||
    find src -name '*.cpp' -o -name '*.h' | sort >"$scratch/sources"
  xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr --keyword=TrPlural:1,2 \
    --keyword=TrIn:1c,2 --keyword=Marked --add-comments=Translators: --add-location=file \
    --package-name=quillbox --msgid-bugs-address="the Quillbox authors" \
    --files-from="$scratch/sources" -o "$scratch/code.pot"
  xgettext --language=Desktop --add-location=file --keyword= --keyword=Name --keyword=GenericName \
    --keyword=Comment --keyword=Keywords --omit-header \
    -o "$scratch/desktop.pot" data/quillbox.desktop.in data/file-managers/quillbox-servicemenu.desktop.in \
    data/file-managers/quillbox.nemo_action.in
  xgettext --its=/usr/share/gettext/its/metainfo.its --add-location=file --omit-header \
    -o "$scratch/metainfo.pot" data/quillbox.metainfo.xml.in
  xgettext --language=Shell --from-code=UTF-8 --keyword= --keyword=gettext --add-comments=Translators: \
    --add-location=file --omit-header -o "$scratch/installer.pot" data/windows/installer-texts.sh
  msgcat --use-first --add-location=file "$scratch/code.pot" "$scratch/desktop.pot" "$scratch/metainfo.pot" \
    "$scratch/installer.pot" -o "$scratch/all.pot"
  # The date changes at every run; a template made from the same sources is
  # the same file.
  sed -e '/^"POT-Creation-Date:/d' -e 's/^"Content-Type: text\/plain; charset=CHARSET/"Content-Type: text\/plain; charset=UTF-8/' \
    "$scratch/all.pot" >"$out"
}

if [ "${1:-}" = --check ]; then
  made=$(mktemp)
  trap 'rm -f "$made"' EXIT
  make_pot "$made"
  if ! diff -u po/quillbox.pot "$made"; then
    echo "po/quillbox.pot is not what the sources mark: run cmake --build BUILD --target pot" >&2
    exit 1
  fi
  echo "pot: po/quillbox.pot holds every text the sources mark"
  exit 0
fi
make_pot "${1:?usage: pot.sh OUT.pot | --check}"
