#!/bin/bash
# The installer's own texts from a catalog (data/windows/installer-texts.sh):
# each LangString of a language holds its catalog's translation, with $, "
# and line ends escaped for NSIS and each placeholder, in its order or by
# its number, replaced by the text's NSIS variable; a text the catalog lacks,
# and a language without a catalog, get the English.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/locale/xx/LC_MESSAGES"
cat >"$scratch/xx.po" <<'PO'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

#, c-format
msgid "Kept %s: it starts %s"
msgstr "%2$s startet aus „%1$s“: behalten, zu 100%% $HOME"

msgid "Quillbox is installed"
msgstr "Quillbox \"ist\" installiert"

#, c-format
msgid ""
"Keep your Quillbox settings?\n"
"\n"
"Yes keeps Quillbox.ini (your places, the packer and the viewer) in %s, where "
"the next installation finds it again. No deletes it."
msgstr "Zeile eins\n\tZeile zwei in %s\nund drei"
PO
msgfmt --check-format -o "$scratch/locale/xx/LC_MESSAGES/quillbox.mo" "$scratch/xx.po"
bash "$repo/data/windows/installer-texts.sh" "$scratch/locale" "$scratch/out.nsh" en:English xx:German yy:French

failed=0
expect() {
  if grep -qxF "$1" "$scratch/out.nsh"; then echo "ok   $1"; else echo "FAIL $1 is missing"; failed=1; fi
}
expect '!insertmacro MUI_LANGUAGE "English"'
expect '!insertmacro MUI_LANGUAGE "German"'
expect 'LangString KeptShortcut ${LANG_GERMAN} "$4 startet aus „$0“: behalten, zu 100% $$HOME"'
expect 'LangString FinishTitle ${LANG_GERMAN} "Quillbox $\"ist$\" installiert"'
expect 'LangString KeepSettings ${LANG_GERMAN} "Zeile eins$\r$\n$\tZeile zwei in $INSTDIR$\r$\nund drei"'
expect 'LangString OpenSendTo ${LANG_GERMAN} "Open the Send To folder"'
expect 'LangString KeptShortcut ${LANG_ENGLISH} "Kept $0: it starts $4"'
expect 'LangString CannotReplace ${LANG_FRENCH} "$INSTDIR\quillbox.exe cannot be replaced (is Quillbox running?); nothing was changed."'
# English first: the installer's default language.
[ "$(grep -m1 MUI_LANGUAGE "$scratch/out.nsh")" = '!insertmacro MUI_LANGUAGE "English"' ] || {
  echo "FAIL English is not the first language"
  failed=1
}
# Every language has every text.
names() { sed -n "s/^LangString \([A-Za-z]*\) \${LANG_$1} .*/\1/p" "$scratch/out.nsh" | sort; }
for language in GERMAN FRENCH; do
  if [ "$(names "$language")" = "$(names ENGLISH)" ] && [ -n "$(names ENGLISH)" ]; then
    echo "ok   every text in $language"
  else
    echo "FAIL the texts of $language differ from English's"
    failed=1
  fi
done
exit $failed
