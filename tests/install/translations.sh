# What the installed program and its desktop files get of the catalogs,
# checked with the pseudo-language (never installed, so the build folder
# holds a copy of the four files in it):
#   translations.sh files BUILD SOURCES  every text of each template has its
#                                        translation merged in beside it
#   translations.sh found BUILD          an installed program and a portable
#                                        copy each find catalogs of their own
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
language=en@pseudo
catalog=$build/po/$language.po
failed=0
ok() { echo "ok   $1"; }
fail() {
  echo "FAIL $1"
  failed=1
}
# The catalog's translation of one English text, as the program would get it.
translated() {
  LANGUAGE=$language LC_ALL=C.UTF-8 TEXTDOMAINDIR=$build/locale gettext -d quillbox -e "$1"
}

# Each message of the catalog that comes from `template`, as English and
# translation separated by a tab, one a line.
messages_of() {
  msggrep --location="$1" "$catalog" |
    msgexec sh -c '[ -z "$MSGEXEC_MSGID" ] || printf "%s\t%s\n" "$MSGEXEC_MSGID" "$(cat)"'
}

# Every text of a key file, `Key=English`, has `Key[language]=translation`.
key_file_translated() {
  local template=$1 merged=$2 english translation key missing=""
  while IFS=$'\t' read -r english translation; do
    key=$(awk -v english="$english" '{
      at = index($0, "=")
      if (at > 1 && substr($0, 1, at - 1) ~ /^[A-Za-z0-9-]+$/ && substr($0, at + 1) == english) { print substr($0, 1, at - 1); exit }
    }' "$merged")
    if [ -z "$key" ] || ! grep -q -F -x -e "$key[$language]=$translation" "$merged"; then
      missing="$missing \"$english\""
    fi
  done < <(messages_of "$template")
  [ -z "$missing" ] || {
    echo "  $merged lacks the translations of:$missing"
    return 1
  }
}

# Every text of the metainfo has an element in the language holding its translation.
metainfo_translated() {
  local template=$1 merged=$2 english translation missing=""
  while IFS=$'\t' read -r english translation; do
    grep -q -F -e "xml:lang=\"$language\">$translation</" "$merged" || missing="$missing \"$english\""
  done < <(messages_of "$template")
  [ -z "$missing" ] || {
    echo "  $merged lacks the translations of:$missing"
    return 1
  }
}

if [ "$mode" = files ]; then
  sources=$(cd "$3" && pwd)
  made=$build/generated/pseudo
  shipped=$build/generated/translated
  app=org.quillbox.quillbox
  # The catalog has texts of every template, or the checks below would pass on nothing.
  for template in data/quillbox.desktop.in data/quillbox.metainfo.xml.in \
    data/file-managers/quillbox-servicemenu.desktop.in data/file-managers/quillbox.nemo_action.in; do
    [ -n "$(messages_of "$template")" ] || fail "the catalog holds texts of $template"
  done
  while read -r template merged; do
    if key_file_translated "$template" "$made/$merged"; then ok "$merged: every text of $template translated"; else
      fail "$merged: every text of $template translated"; fi
  done <<EOF
data/quillbox.desktop.in $app.desktop
data/file-managers/quillbox-servicemenu.desktop.in servicemenu/quillbox.desktop
data/file-managers/quillbox.nemo_action.in quillbox.nemo_action
EOF
  if metainfo_translated data/quillbox.metainfo.xml.in "$made/$app.metainfo.xml"; then
    ok "$app.metainfo.xml: every text of the template translated"
  else
    fail "$app.metainfo.xml: every text of the template translated"
  fi
  # Translations only add lines: the rest of each file is its template's.
  while read -r template merged; do
    if diff <(grep -v "\[$language\]=" "$made/$merged") "$sources/$template" >/dev/null; then
      ok "$merged: its template's lines, untouched"
    else
      fail "$merged: its template's lines, untouched"
    fi
  done <<EOF
data/quillbox.desktop.in $app.desktop
data/file-managers/quillbox-servicemenu.desktop.in servicemenu/quillbox.desktop
data/file-managers/quillbox.nemo_action.in quillbox.nemo_action
EOF
  if grep -r -l -F "$language" "$shipped"; then fail "the files to install hold no pseudo-language"; else
    ok "the files to install hold no pseudo-language"; fi
  exit $failed
fi

# --- found: the program's catalogs, relative to where it is --------------------
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/usr" >"$scratch/install.txt"
if find "$scratch/usr" -path "*$language*" | grep .; then fail "cmake --install leaves out the pseudo-language"; else
  ok "cmake --install leaves out the pseudo-language"; fi
# As a shipped language would be installed; a portable copy with its own
# locale folder; and a bare copy, which has none and speaks English.
mkdir -p "$scratch/usr/share/locale/$language/LC_MESSAGES" "$scratch/portable/locale/$language/LC_MESSAGES" "$scratch/bare"
cp "$build/locale/$language/LC_MESSAGES/quillbox.mo" "$scratch/usr/share/locale/$language/LC_MESSAGES/"
cp "$build/locale/$language/LC_MESSAGES/quillbox.mo" "$scratch/portable/locale/$language/LC_MESSAGES/"
# A copy is the launcher and the window program it becomes, side by side.
cp "$scratch/usr/bin/quillbox" "$build/quillbox-window" "$scratch/portable/"
cp "$scratch/usr/bin/quillbox" "$build/quillbox-window" "$scratch/bare/"
# Two texts, each from one of the program's ways to end at once: the line
# of --help, and what a start without a display says (the window program's
# own word, once it has been started).
help_english="  --version  show the version and end"
display_english="quillbox: cannot open display"
help_pseudo=$(translated "$help_english\\n")
display_pseudo=$(translated "$display_english")
[ "$help_pseudo" != "$help_english" ] && [ "$display_pseudo" != "$display_english" ] ||
  fail "the pseudo-language translates \"$help_english\" and \"$display_english\""
mkdir -p -m 0700 "$scratch/run"
while read -r program expected; do
  case $expected in
  pseudo) help_line=$help_pseudo display_line=$display_pseudo ;;
  english) help_line=$help_english display_line=$display_english ;;
  esac
  speak() {
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run" \
      LANGUAGE=$language LC_ALL= LC_MESSAGES= LANG=C.UTF-8 "$scratch/$program" "$@" 2>&1 || true
  }
  help=$(speak --help)
  display=$(speak)
  if grep -q -F -x -e "$help_line" <<<"$help" && grep -q -F -x -e "$display_line" <<<"$display"; then
    ok "$program speaks $expected (--help, and without a display)"
  else
    fail "$program speaks $expected (--help, and without a display)"
    head -n 3 <<<"$help"
    echo "$display"
  fi
done <<EOF
usr/bin/quillbox pseudo
portable/quillbox pseudo
bare/quillbox english
EOF
exit $failed
