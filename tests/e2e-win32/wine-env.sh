# Sourced by the Wine stage and the Wine benchmark: a headless Wine set-up of
# its own in the build folder. Sets WINEPREFIX and friends, starts Xvfb when
# no display is given, and registers the Windows 7-Zip when it is built.
#   wine_setup <build folder>   then   wine_teardown   at the end
wine_setup() {
  local build=$1
  export WINEPREFIX="$build/wine-prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  WINE=$(command -v wine64 || command -v wine)
  [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64
  export WINE
  QUILLBOX_XVFB_PID=""
  if [ -z "${DISPLAY:-}" ] || [ -n "${QUILLBOX_OWN_XVFB:-}" ]; then
    # Xvfb picks a free display itself and writes its number to fd 3.
    local numberFile
    numberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
    QUILLBOX_XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$numberFile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$numberFile")"
    rm -f "$numberFile"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  # One prefix per run.
  rm -rf "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1
  # Wine's own fonts (Marlett for the arrow glyphs, Tahoma behind
  # "MS Shell Dlg 2") are not found from the data folder by this Wine; the
  # prefix's font folder is searched.
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  # Chinese, Japanese and Korean characters: Wine links Tahoma, as Windows
  # does, to MS UI Gothic and others for them, which the prefix has not; MS
  # UI Gothic is Debian's Droid Sans Fallback there. (Wine writes the links
  # themselves anew whenever the code page changes.)
  local cjk=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
  if [ -e "$cjk" ]; then
    cp -n "$cjk" "$WINEPREFIX/drive_c/windows/Fonts/"
    "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "MS UI Gothic" \
      /d "Droid Sans Fallback" /f >/dev/null 2>&1
  fi
  # Without a window manager every window close costs about two seconds
  # unless the X11 driver leaves the windows unmanaged.
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}

# Registers a Windows 7z.exe as the installed 7-Zip: HKCU\Software\7-ZIP path.
wine_register_packer() {
  local folder
  folder=$("$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r')
  "$WINE" reg add 'HKCU\Software\7-ZIP' /v path /d "$folder" /f >/dev/null 2>&1
}

# Makes the locale $1 (de_DE.UTF-8) in <build folder>/locales and prints that
# folder, for a program started with it as LOCPATH and LC_ALL=$1: Wine takes
# the user's UI language from the locale, and reads the texts given to the
# Windows programs in its character set. The machine's locales stay as they are.
wine_locale() {
  local name=$1 folder=$2/locales
  mkdir -p "$folder"
  [ -d "$folder/$name" ] || localedef -i "${name%%.*}" -f "${name#*.}" "$folder/$name" >/dev/null 2>&1 || true
  [ -d "$folder/$name" ] || echo "wine_locale: localedef could not make $name (Debian's locales package)" >&2
  echo "$folder"
}

wine_teardown() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${QUILLBOX_XVFB_PID:-}" ]; then
    kill "$QUILLBOX_XVFB_PID" 2>/dev/null || true
    wait "$QUILLBOX_XVFB_PID" 2>/dev/null || true
  fi
}
