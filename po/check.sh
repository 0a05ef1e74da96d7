#!/bin/bash
# Checks the shipped catalogs against the template: each one complete (every
# text of po/quillbox.pot translated, nothing fuzzy or empty), its
# placeholders, plural forms and header as msgfmt --check wants them.
# Prints each language's statistics.
set -euo pipefail
cd "$(dirname "$0")"
failed=0
languages=$(sed 's/#.*//' LINGUAS)
for language in $languages; do
  if ! statistics=$(msgfmt --check --statistics -o /dev/null "$language.po" 2>&1); then
    echo "FAIL $language: $statistics"
    failed=1
    continue
  fi
  if grep -Eq 'fuzzy|untranslated' <<<"$statistics"; then
    echo "FAIL $language: $statistics"
    failed=1
    continue
  fi
  if ! missing=$(msgcmp "$language.po" quillbox.pot 2>&1); then
    echo "FAIL $language: texts of the template missing:"
    echo "$missing" | head -n 20
    failed=1
    continue
  fi
  echo "ok   $language: $statistics"
done
[ -n "$languages" ] || echo "no language in LINGUAS"
exit $failed
