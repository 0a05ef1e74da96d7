; The installer of Quillbox for 64-bit Windows, for the user who runs it, so
; without administrator rights: the program in the user's local programs
; folder (or the folder the last installation used), a Start menu entry, a
; "Send to" shortcut named Quillbox, and an uninstaller registered for the
; user. /S installs (and uninstalls) silently; /D=folder picks the folder.
;
; A Quillbox running from the folder is never overwritten: the setup asks to
; close it (Retry or Cancel), and a silent one waits 10 seconds and then
; ends with exit code 2, nothing changed, and says so in
; %TEMP%\Quillbox-setup.log.
;
; Built by the CMake target `installer`, which defines VERSION (1.0.0.13),
; VERSION_TEXT (1.00 b13), STAGE (the folder holding quillbox.exe, LICENSE.txt
; and README.txt), ICON, OUTFILE, LANGUAGES (the languages and their texts),
; and SIGN_CMAKE with SIGN_SCRIPT, the signing step run on the uninstaller
; and the installer once each is made.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestLongPathAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillbox"
; The class of the program's main window.
!define WINDOW_CLASS "QuillboxWindow"
!define SETUP_LOG "$TEMP\Quillbox-setup.log"
; How long a silent setup waits for a running Quillbox to end: 20 times 500 ms.
!define SILENT_WAIT_ROUNDS 20

Name "Quillbox"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quillbox"
; The folder of the installation before this one: an upgrade goes there.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Quillbox ${VERSION_TEXT}"
ShowInstDetails show
ShowUninstDetails show

!finalize '"${SIGN_CMAKE}" "-DFILE=%1" -P "${SIGN_SCRIPT}"' = 0
!uninstfinalize '"${SIGN_CMAKE}" "-DFILE=%1" -P "${SIGN_SCRIPT}"' = 0

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Quillbox"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Quillbox ${VERSION_TEXT} setup"
VIAddVersionKey /LANG=0 "CompanyName" "Quillbox"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 the Quillbox authors, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The finish page's picture, 164 x 314: the program's icon and name on blue
; (made once with ImageMagick from quillbox.ico).
!define MUI_WELCOMEFINISHPAGE_BITMAP "installer-side.bmp"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "$(FinishTitle)"
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!define MUI_FINISHPAGE_TEXT_LARGE
; The one choice: open the Send To folder, or (by default) nothing.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(OpenSendTo)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION OpenSendToFolder
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The languages: MUI2's own pages in English and in the twelve languages of
; the program's catalogs, each with the installer's own texts from its
; catalog (written by the build from data/windows/installer-texts.sh).
; English, the first, is the default. The setup and the uninstaller take the
; user's UI language (NSIS's own choice, without a language dialog): the
; language the program itself follows, and no question more.
!include /CHARSET=UTF8 "${LANGUAGES}"

; --- helpers, each for the installer and (prefix un.) the uninstaller ---------

; Writes the text on the stack to the details and to the setup log.
!macro DefineLogLine un
Function ${un}LogLine
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  DetailPrint "$0"
  ${GetTime} "" "L" $2 $3 $4 $5 $6 $7 $8
  ClearErrors
  FileOpen $1 "${SETUP_LOG}" a
  ${IfNot} ${Errors}
    FileSeek $1 0 END
    FileWriteUTF16LE /BOM $1 "$4-$3-$2 $6:$7:$8 Quillbox ${VERSION}: $0$\r$\n"
    FileClose $1
  ${EndIf}
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro DefineLogLine ""
!insertmacro DefineLogLine "un."

; $R9 = 1 when a Quillbox runs from $INSTDIR: a window of the program's class
; whose process is $INSTDIR\quillbox.exe, or that file held open by a copy
; still starting or ending.
!macro DefineQuillboxRunsHere un
Function ${un}QuillboxRunsHere
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  StrCpy $R9 0
  StrCpy $0 0
  ${Do}
    FindWindow $0 "${WINDOW_CLASS}" "" "" $0
    ${If} $0 = 0
      ${Break}
    ${EndIf}
    System::Call "user32::GetWindowThreadProcessId(p r0, *i 0 r1)"
    ; PROCESS_QUERY_LIMITED_INFORMATION
    System::Call "kernel32::OpenProcess(i 0x1000, i 0, i r1) p.r2"
    ${If} $2 P<> 0
      System::Call "kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r3, *i ${NSIS_MAX_STRLEN} r4) i.r5"
      System::Call "kernel32::CloseHandle(p r2)"
      ${If} $5 <> 0
      ${AndIf} $3 == "$INSTDIR\quillbox.exe"
        StrCpy $R9 1
        ${Break}
      ${EndIf}
    ${EndIf}
  ${Loop}
  ${If} $R9 = 0
  ${AndIf} ${FileExists} "$INSTDIR\quillbox.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\quillbox.exe" a
    ${If} ${Errors}
      StrCpy $R9 1
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro DefineQuillboxRunsHere ""
!insertmacro DefineQuillboxRunsHere "un."

; Until no Quillbox runs from $INSTDIR: asks the user to close it (Retry or
; Cancel), or in a silent run waits. $R9 = 1 when it still runs (the user
; cancelled, or the wait is over): the exit code is then 2 and the log says why.
!macro DefineCloseQuillbox un message
Function ${un}CloseQuillbox
  Push $0
  StrCpy $0 0
  ${Do}
    Call ${un}QuillboxRunsHere
    ${If} $R9 = 0
      ${Break}
    ${EndIf}
    ${If} ${Silent}
      ${If} $0 >= ${SILENT_WAIT_ROUNDS}
        Push "$(StillRunning)"
        Call ${un}LogLine
        SetErrorLevel 2
        ${Break}
      ${EndIf}
      Sleep 500
      IntOp $0 $0 + 1
    ${Else}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(${message})" IDRETRY retry
      Push "$(StoppedByUser)"
      Call ${un}LogLine
      SetErrorLevel 2
      ${Break}
      retry:
    ${EndIf}
  ${Loop}
  Pop $0
FunctionEnd
!macroend
!insertmacro DefineCloseQuillbox "" QuillboxRunningSetup
!insertmacro DefineCloseQuillbox "un." QuillboxRunningUninstall

; --- the installer -----------------------------------------------------------

; NSIS takes a language of the user's language family when it has none of
; the user's own: Traditional Chinese would get the Simplified pages. It
; gets English, as the program gives it.
!macro TraditionalChineseInEnglish
  ${If} $LANGUAGE = ${LANG_SIMPCHINESE}
    System::Call "kernel32::GetUserDefaultUILanguage() i.r0"
    ; zh-TW, zh-HK, zh-MO and zh-Hant
    ${If} $0 = 0x0404
    ${OrIf} $0 = 0x0C04
    ${OrIf} $0 = 0x1404
    ${OrIf} $0 = 0x7C04
      StrCpy $LANGUAGE ${LANG_ENGLISH}
    ${EndIf}
  ${EndIf}
!macroend

; The user's own Start menu and Send to folders, not everyone's.
Function .onInit
  SetShellVarContext current
  !insertmacro TraditionalChineseInEnglish
FunctionEnd

; Asked as soon as the folder is chosen, so that a cancel leaves everything as it was.
Function DirectoryLeave
  Call CloseQuillbox
  ${If} $R9 = 1
    Quit
  ${EndIf}
FunctionEnd

; Puts a control of the finish page at a rectangle in dialog units.
!macro PlaceFinishControl control left top right bottom
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  System::Call "*(i ${left}, i ${top}, i ${right}, i ${bottom}) p .r0"
  System::Call "user32::MapDialogRect(p $mui.FinishPage, p r0)"
  System::Call "*$0(i .r1, i .r2, i .r3, i .r4)"
  System::Free $0
  IntOp $3 $3 - $1
  IntOp $4 $4 - $2
  ; SWP_NOZORDER | SWP_NOACTIVATE
  System::Call "user32::SetWindowPos(p ${control}, p 0, i r1, i r2, i r3, i r4, i 0x14)"
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend

; The finish page's text gets the page's height down to the check box,
; which moves to the page's foot: MUI2 gives the text 60 units, less than
; the longer languages need.
Function FinishPageShow
  !insertmacro PlaceFinishControl $mui.FinishPage.Text 120 45 315 172
  !insertmacro PlaceFinishControl $mui.FinishPage.ShowReadme 120 178 315 188
FunctionEnd

Function OpenSendToFolder
  ExecShell "open" "$SENDTO"
FunctionEnd

Section "Quillbox"
  Call CloseQuillbox
  ${If} $R9 = 1
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; The program first, and only replaced for certain: when it cannot be
  ; written (a copy started since the check), nothing else has changed yet.
  SetOverwrite try
  ClearErrors
  File "${STAGE}\quillbox.exe"
  ${If} ${Errors}
    Push "$(CannotReplace)"
    Call LogLine
    SetErrorLevel 2
    Abort
  ${EndIf}
  SetOverwrite on
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.txt"
  ; Earlier versions installed the sources' README.md.
  Delete "$INSTDIR\README.md"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Quillbox.lnk" "$INSTDIR\quillbox.exe" "" "$INSTDIR\quillbox.exe" 0 \
    SW_SHOWNORMAL "" "$(StartMenuComment)"
  CreateShortcut "$SENDTO\Quillbox.lnk" "$INSTDIR\quillbox.exe" "" "$INSTDIR\quillbox.exe" 0 \
    SW_SHOWNORMAL "" "$(SendToComment)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillbox"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quillbox authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillbox.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Apps shows it: the files of the folder, the settings included.
  ${GetSize} "$INSTDIR" "/M=*.* /S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  Push "$(InstalledInto)"
  Call LogLine
SectionEnd

; --- the uninstaller ---------------------------------------------------------

Function un.onInit
  SetShellVarContext current
  !insertmacro TraditionalChineseInEnglish
FunctionEnd

; Removes the shortcut on the stack when it starts $INSTDIR\quillbox.exe: a
; later installation in another folder owns it otherwise.
Function un.RemoveShortcutOfThisFolder
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $4 ""
  ; IShellLinkW, its IPersistFile: Load, then GetPath.
  System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, i 1, \
    g '{000214F9-0000-0000-C000-000000000046}', *p .r1) i.r2"
  ${If} $2 = 0
    System::Call "$1->0(g '{0000010b-0000-0000-C000-000000000046}', *p .r3) i.r2"
    ${If} $2 = 0
      System::Call "$3->5(w r0, i 0) i.r2"
      ${If} $2 = 0
        System::Call "$1->3(w .r4, i ${NSIS_MAX_STRLEN}, p 0, i 0) i.r2"
      ${EndIf}
      System::Call "$3->2()"
    ${EndIf}
    System::Call "$1->2()"
  ${EndIf}
  ${If} $4 == "$INSTDIR\quillbox.exe"
    Delete "$0"
  ${ElseIf} ${FileExists} "$0"
    DetailPrint "$(KeptShortcut)"
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Section "Uninstall"
  Call un.CloseQuillbox
  ${If} $R9 = 1
    Abort
  ${EndIf}
  ; Only the entries of this folder's installation: after an installation
  ; elsewhere they belong to that one.
  Push "$SMPROGRAMS\Quillbox.lnk"
  Call un.RemoveShortcutOfThisFolder
  Push "$SENDTO\Quillbox.lnk"
  Call un.RemoveShortcutOfThisFolder
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${Else}
    DetailPrint "$(KeptUninstallEntry)"
  ${EndIf}

  Delete "$INSTDIR\quillbox.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\README.md"
  ; The settings the program keeps beside itself stay unless the user says
  ; otherwise; a silent uninstall keeps them.
  ${If} ${FileExists} "$INSTDIR\Quillbox.ini"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON1 "$(KeepSettings)" /SD IDYES IDYES keep
    Delete "$INSTDIR\Quillbox.ini"
    keep:
  ${EndIf}
  ; The packing list of the last start names the files packed last; no
  ; Quillbox may be using it now.
  FindWindow $0 "${WINDOW_CLASS}"
  ${If} $0 = 0
    Delete "$TEMP\PackList.txt"
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there, and kept settings, stay.
  RMDir "$INSTDIR"
  Push "$(RemovedFrom)"
  Call un.LogLine
SectionEnd
