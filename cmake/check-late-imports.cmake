# Fails when PROGRAM imports one of the DLLs named in LATE at start rather
# than at first call: a function left out of its delay-import list is taken
# from the ordinary import library without a word.
#   cmake -DOBJDUMP=... -DPROGRAM=quillbox.exe "-DLATE=shell32;comdlg32" -P check-late-imports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(TOLOWER "${headers}" headers)
foreach(dll ${LATE})
  # The DLL's name, the column heads, and the functions up to the blank line.
  string(REGEX MATCH "dll name: ${dll}\\.dll\n[^\n]*\n([^\n]+\n)+" found "${headers}")
  if(found)
    message(FATAL_ERROR "${PROGRAM} loads ${dll}.dll at start; add these functions to its delay-import "
                        "list in cmake/win32.cmake:\n${found}")
  endif()
endforeach()
