#!/bin/bash
# The installer's and the uninstaller's own texts. Their English is here,
# where xgettext reads it into po/quillbox.pot (scripts/pot.sh); the build
# runs this script to write the installer's languages (cmake/win32-package.cmake):
#   bash installer-texts.sh LOCALE_DIR OUT.nsh en:English de:German ...
# For each catalog:language pair, OUT.nsh gets the MUI2 language of that
# name and the texts below from the compiled catalog
# LOCALE_DIR/<catalog>/LC_MESSAGES/quillbox.mo, in English where it has
# none. The first pair is the installer's default language. In a text, %s
# (or %1$s, %2$s where a language needs another order) stands for the NSIS
# variable given before it.
set -euo pipefail
locale_dir=$1
out=$2
shift 2

# The text as an NSIS string in $string: $, " and line ends escaped, and
# each placeholder replaced by its variable ("$INSTDIR", "$0").
escape_piece() {
  local piece=$1
  piece=${piece//\$/\$\$}
  piece=${piece//\"/\$\\\"}
  piece=${piece//$'\r'/}
  piece=${piece//$'\n'/\$\\r\$\\n}
  piece=${piece//$'\t'/\$\\t}
  string+=$piece
}
nsis_string() {
  local text=$1 rest next=0
  shift
  local variables=("$@")
  string=""
  while [[ $text == *%* ]]; do
    escape_piece "${text%%\%*}"
    rest=${text#*%}
    if [[ $rest == %* ]]; then
      string+=%
      text=${rest:1}
    elif [[ $rest =~ ^([1-9])\$s ]]; then
      string+=${variables[BASH_REMATCH[1] - 1]:-}
      text=${rest:3}
    elif [[ $rest == s* ]]; then
      string+=${variables[next]:-}
      next=$((next + 1))
      text=${rest:1}
    else
      string+=%
      text=$rest
    fi
  done
  escape_piece "$text"
}

# text NAME TRANSLATED [VARIABLE...]: one LangString of the language being written.
text() {
  local name=$1 translated=$2
  shift 2
  nsis_string "$translated" "$@"
  printf 'LangString %s ${LANG_%s} "%s"\n' "$name" "$language_id" "$string"
}

texts() {
  # Translators: a message box of the setup; %s is the folder Quillbox is installed in.
  # xgettext: c-format
  text QuillboxRunningSetup "$(gettext "Quillbox is running from %s and must be closed before it can be updated.

Close every Quillbox window, then choose Retry to go on, or choose Cancel to stop the setup without changing anything.")" '$INSTDIR'
  # Translators: a message box of the uninstaller; %s is the folder Quillbox is installed in.
  # xgettext: c-format
  text QuillboxRunningUninstall "$(gettext "Quillbox is running from %s and must be closed before it can be removed.

Close every Quillbox window, then choose Retry to go on, or choose Cancel to keep Quillbox installed.")" '$INSTDIR'
  # Translators: a Yes/No question of the uninstaller; %s is the folder Quillbox is installed in.
  # xgettext: c-format
  text KeepSettings "$(gettext "Keep your Quillbox settings?

Yes keeps Quillbox.ini (your places, the packer and the viewer) in %s, where the next installation finds it again. No deletes it.")" '$INSTDIR'
  # Translators: the title of the setup's last page.
  text FinishTitle "$(gettext "Quillbox is installed")"
  # Translators: the setup's last page. "Send to > Quillbox" is the entry of File Explorer's menu: use its names in Windows in your language.
  text FinishText "$(gettext "To pack files and folders, select them in File Explorer, right-click them and choose Send to > Quillbox. In the small window, pick the place (the target folder), type the archive's name and press Return.

Quillbox packs with 7-Zip, which you install from www.7-zip.org.")"
  # Translators: a check box of the setup's last page.
  text OpenSendTo "$(gettext "Open the Send To folder")"
  # Translators: the description of the Start menu's shortcut.
  text StartMenuComment "$(gettext "Pack files and folders into a ZIP or 7z archive")"
  # Translators: the description of the Send To menu's shortcut.
  text SendToComment "$(gettext "Pack the selected items with Quillbox")"
  # Translators: in the setup's details and its log; %s is the folder Quillbox is installed in.
  # xgettext: c-format
  text StillRunning "$(gettext "Quillbox is still running from %s; nothing was changed. Close it and run this again.")" '$INSTDIR'
  # Translators: in the setup's details and its log; %s is the folder Quillbox is installed in.
  # xgettext: c-format
  text StoppedByUser "$(gettext "Quillbox is running from %s; stopped by the user, nothing was changed.")" '$INSTDIR'
  # Translators: in the setup's details and its log; %s is the program's file.
  # xgettext: c-format
  text CannotReplace "$(gettext "%s cannot be replaced (is Quillbox running?); nothing was changed.")" '$INSTDIR\quillbox.exe'
  # Translators: in the setup's details and its log; %s is the folder.
  # xgettext: c-format
  text InstalledInto "$(gettext "installed into %s")" '$INSTDIR'
  # Translators: in the uninstaller's details and its log; %s is the folder.
  # xgettext: c-format
  text RemovedFrom "$(gettext "removed Quillbox from %s")" '$INSTDIR'
  # Translators: in the uninstaller's details: a shortcut that another installation of Quillbox owns; the first %s is the shortcut, the second the program it starts.
  # xgettext: c-format
  text KeptShortcut "$(gettext "Kept %s: it starts %s")" '$0' '$4'
  # Translators: in the uninstaller's details; %s is the folder of the other installation.
  # xgettext: c-format
  text KeptUninstallEntry "$(gettext "Kept the uninstall entry: it is that of %s")" '$0'
}

export TEXTDOMAIN=quillbox TEXTDOMAINDIR=$locale_dir
# Not the plain C locale, where gettext translates nothing.
export LC_ALL=C.UTF-8
{
  printf '; The installer'"'"'s languages and its own texts in each, written by the build\n'
  printf '; from the catalogs (data/windows/installer-texts.sh). The first is the default.\n'
  for pair in "$@"; do
    export LANGUAGE=${pair%%:*}
    language=${pair#*:}
    language_id=$(tr '[:lower:]' '[:upper:]' <<<"$language")
    printf '\n!insertmacro MUI_LANGUAGE "%s"\n' "$language"
    texts
  done
} >"$out.new"
mv "$out.new" "$out"
