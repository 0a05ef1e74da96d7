#!/bin/bash
# Makes the pseudo-language's catalog (en@pseudo, for the tests only) from
# the template: pseudo.sh TEMPLATE.pot OUT.po
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
english=$(mktemp)
trap 'rm -f "$english"' EXIT
msgen "$1" -o "$english"
LC_ALL=C.UTF-8 msgfilter --keep-header -i "$english" -o "$2" env LC_ALL=C awk -f "$here/pseudo.awk"
sed -i -e '0,/^#, fuzzy$/{/^#, fuzzy$/d}' \
  -e 's/^"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;/"Plural-Forms: nplurals=2; plural=(n != 1);/' \
  -e 's/^"Language: /"Language: en@pseudo/' \
  -e 's/^"PO-Revision-Date: .*/"PO-Revision-Date: 2027-01-01 00:00+0000\\n"/' \
  -e 's/^"Last-Translator: .*/"Last-Translator: the Quillbox authors\\n"/' \
  -e 's/^"Language-Team: .*/"Language-Team: none\\n"/' "$2"
