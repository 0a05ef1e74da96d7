; The installer of Quillbox for 64-bit Windows, for the user who runs it, so
; without administrator rights: the program in the user's local programs
; folder, a Start menu entry, a "Send to" shortcut named Quillbox, and an
; uninstaller registered for the user. /S installs (and uninstalls) silently.
; Built by the CMake target `installer`, which defines VERSION (1.0.0.13),
; VERSION_TEXT (1.00 b13), STAGE (the folder holding quillbox.exe, LICENSE.txt
; and README.md) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillbox"

Name "Quillbox ${VERSION_TEXT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quillbox"
LicenseData "${STAGE}\LICENSE.txt"
ShowInstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Quillbox"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=0 "FileDescription" "Quillbox ${VERSION_TEXT} setup"
VIAddVersionKey /LANG=0 "CompanyName" "Quillbox"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 the Quillbox authors, MIT licence"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The user's own Start menu and Send to folders, not everyone's.
Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Quillbox"
  SetOutPath "$INSTDIR"
  File "${STAGE}\quillbox.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.md"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Quillbox.lnk" "$INSTDIR\quillbox.exe" "" "$INSTDIR\quillbox.exe" 0 \
    SW_SHOWNORMAL "" "Pack files and folders into a ZIP or 7z archive"
  CreateShortcut "$SENDTO\Quillbox.lnk" "$INSTDIR\quillbox.exe" "" "$INSTDIR\quillbox.exe" 0 \
    SW_SHOWNORMAL "" "Pack the selected items with Quillbox"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillbox"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION_TEXT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quillbox authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillbox.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Quillbox.lnk"
  Delete "$SENDTO\Quillbox.lnk"
  Delete "$INSTDIR\quillbox.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.md"
  ; The settings the program keeps beside itself go with it.
  Delete "$INSTDIR\Quillbox.ini"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
