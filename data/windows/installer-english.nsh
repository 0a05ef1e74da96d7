; The installer's and the uninstaller's own texts in English. Each language
; of the installer has a file like this one, included by quillbox.nsi after
; its MUI_LANGUAGE line; a text missing from a language shows in English.

LangString QuillboxRunningSetup ${LANG_ENGLISH} \
  "Quillbox is running from $INSTDIR and must be closed before it can be updated.$\r$\n$\r$\n\
Close every Quillbox window, then choose Retry to go on, or choose Cancel to stop the setup without changing anything."

LangString QuillboxRunningUninstall ${LANG_ENGLISH} \
  "Quillbox is running from $INSTDIR and must be closed before it can be removed.$\r$\n$\r$\n\
Close every Quillbox window, then choose Retry to go on, or choose Cancel to keep Quillbox installed."

LangString KeepSettings ${LANG_ENGLISH} \
  "Keep your Quillbox settings?$\r$\n$\r$\n\
Yes keeps Quillbox.ini (your places, the packer and the viewer) in $INSTDIR, where the next installation finds it again. \
No deletes it."

LangString FinishTitle ${LANG_ENGLISH} "Quillbox is installed"

LangString FinishText ${LANG_ENGLISH} \
  "To pack files and folders, select them in File Explorer, right-click them and choose Send to > Quillbox. \
In the small window, pick the place (the target folder), type the archive's name and press Return.$\r$\n$\r$\n\
Quillbox packs with 7-Zip, which you install from www.7-zip.org."

LangString OpenSendTo ${LANG_ENGLISH} "Open the Send To folder"

LangString StartMenuComment ${LANG_ENGLISH} "Pack files and folders into a ZIP or 7z archive"
LangString SendToComment ${LANG_ENGLISH} "Pack the selected items with Quillbox"
