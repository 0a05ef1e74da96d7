# The Windows platform layer and program (MinGW-w64 or MSVC).
#   quillbox_win32_system   system services without the toolkit (also linked by the tests)
#   quillbox_win32_toolkit  the window, its controls and events
#   quillbox                quillbox.exe with its icon, version resource, manifest and catalogs
enable_language(RC)

set(QUILLBOX_WIN32_DEFINITIONS UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

set(QUILLBOX_WIN32_DIR ${PROJECT_SOURCE_DIR}/src/platform/win32)
set(QUILLBOX_WIN32_SYSTEM_SOURCES
  ${PROJECT_SOURCE_DIR}/src/platform/captured_run.cpp
  ${QUILLBOX_WIN32_DIR}/system/environment.cpp
  ${QUILLBOX_WIN32_DIR}/system/files.cpp
  ${QUILLBOX_WIN32_DIR}/system/hand_over.cpp
  ${QUILLBOX_WIN32_DIR}/system/own_process.cpp
  ${QUILLBOX_WIN32_DIR}/system/program_starts.cpp
  ${QUILLBOX_WIN32_DIR}/system/registry.cpp
  ${QUILLBOX_WIN32_DIR}/system/shell.cpp
  ${QUILLBOX_WIN32_DIR}/system/text.cpp
  ${QUILLBOX_WIN32_DIR}/system/translations.cpp
  ${QUILLBOX_WIN32_DIR}/system/watched_programs.cpp
)
# Marks along the window's start for bench/wine_startup_trace.sh; off in every other build.
option(QUILLBOX_START_MARKS "Mark the window's start with debug strings (Windows)" OFF)
if(QUILLBOX_START_MARKS)
  list(APPEND QUILLBOX_WIN32_SYSTEM_SOURCES ${QUILLBOX_WIN32_DIR}/system/start_marks.cpp)
else()
  list(APPEND QUILLBOX_WIN32_SYSTEM_SOURCES ${QUILLBOX_WIN32_DIR}/system/start_marks_off.cpp)
endif()
set(QUILLBOX_WIN32_TOOLKIT_SOURCES
  ${QUILLBOX_WIN32_DIR}/toolkit/accessible.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/drops.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/events.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/gadgets.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/glyphs.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/main_window.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/menus.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/other_windows.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/requesters.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/screen_points.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/start.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/taskbar.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/text_widths.cpp
)

# shell32, comdlg32 and ole32 (and what they load in turn: shlwapi, shcore,
# winspool, combase, rpcrt4) serve what the user does once the window is up:
# drops, the requesters, opening the archive. They are delay-loaded, at their
# first call, so that the window does not wait for them. With MinGW a
# delay-import library is made for the functions the program calls; a
# function missing here is taken from the ordinary import library instead,
# which loads its DLL at start again, so the link of quillbox.exe is checked
# for that below.
set(QUILLBOX_LATE_shell32 DragFinish DragQueryFileW ShellExecuteExW ShellExecuteW SHBrowseForFolderW
  SHCreateItemFromParsingName SHGetKnownFolderPath SHGetNameFromIDList)
set(QUILLBOX_LATE_comdlg32 CommDlgExtendedError GetOpenFileNameW)
set(QUILLBOX_LATE_ole32 CoCreateInstance CoInitializeEx CoTaskMemFree CoUninitialize)
# oleacc and oleaut32 only when a screen reader asks for a gadget.
set(QUILLBOX_LATE_oleacc CreateStdAccessibleObject LresultFromObject)
set(QUILLBOX_LATE_oleaut32 SysAllocString)
add_library(quillbox_win32_late INTERFACE)
foreach(dll shell32 comdlg32 ole32 oleacc oleaut32)
  if(MSVC)
    target_link_libraries(quillbox_win32_late INTERFACE ${dll})
    target_link_options(quillbox_win32_late INTERFACE /DELAYLOAD:${dll}.dll)
  else()
    find_program(QUILLBOX_DLLTOOL NAMES ${QUILLBOX_MINGW_PREFIX}-dlltool x86_64-w64-mingw32-dlltool dlltool REQUIRED)
    set(late ${CMAKE_BINARY_DIR}/late-imports)
    string(REPLACE ";" "\n" exports "${QUILLBOX_LATE_${dll}}")
    file(WRITE ${late}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    execute_process(COMMAND ${QUILLBOX_DLLTOOL} --input-def ${late}/${dll}.def --dllname ${dll}.dll
                            --output-delaylib ${late}/lib${dll}_late.a
                    RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "dlltool could not make the delay-import library of ${dll}.dll")
    endif()
    target_link_libraries(quillbox_win32_late INTERFACE ${late}/lib${dll}_late.a)
  endif()
endforeach()
if(MSVC)
  target_link_libraries(quillbox_win32_late INTERFACE delayimp)
endif()

add_library(quillbox_win32_system OBJECT ${QUILLBOX_WIN32_SYSTEM_SOURCES})
target_link_libraries(quillbox_win32_system PUBLIC quillbox_core quillbox_win32_late advapi32 user32)
target_compile_definitions(quillbox_win32_system PUBLIC ${QUILLBOX_WIN32_DEFINITIONS})
quillbox_warnings(quillbox_win32_system)

add_library(quillbox_win32_toolkit OBJECT ${QUILLBOX_WIN32_TOOLKIT_SOURCES})
target_link_libraries(quillbox_win32_toolkit PUBLIC quillbox_core quillbox_win32_late comctl32 gdi32 user32 uxtheme uuid)
target_compile_definitions(quillbox_win32_toolkit PUBLIC ${QUILLBOX_WIN32_DEFINITIONS})
quillbox_warnings(quillbox_win32_toolkit)

set(QUILLBOX_WIN32_RESOURCE_DIR ${QUILLBOX_WIN32_DIR}/resources)
add_executable(quillbox WIN32
  ${QUILLBOX_WIN32_DIR}/system/main.cpp
  ${QUILLBOX_WIN32_RESOURCE_DIR}/quillbox.rc)
set_source_files_properties(${QUILLBOX_WIN32_RESOURCE_DIR}/quillbox.rc PROPERTIES
  OBJECT_DEPENDS "${QUILLBOX_WIN32_RESOURCE_DIR}/quillbox.manifest;${QUILLBOX_WIN32_RESOURCE_DIR}/quillbox.ico;${QUILLBOX_GENERATED_DIR}/quillbox_version.h")
# The manifest names the program's version as well: it must be the project's.
file(READ ${QUILLBOX_WIN32_RESOURCE_DIR}/quillbox.manifest QUILLBOX_MANIFEST_TEXT)
string(REPLACE "." "\\." QUILLBOX_VERSION_PATTERN "${PROJECT_VERSION}")
if(NOT QUILLBOX_MANIFEST_TEXT MATCHES "<assemblyIdentity[^>]*name=\"Quillbox\"[^>]*version=\"${QUILLBOX_VERSION_PATTERN}\"")
  message(FATAL_ERROR "quillbox.manifest: the assembly version must be ${PROJECT_VERSION}, the project's version")
endif()
target_link_libraries(quillbox PRIVATE quillbox_win32_system quillbox_win32_toolkit quillbox_core)

# Compiled catalogs built into a program: one RCDATA resource per language,
# named by its catalog ("de", "pt_BR"), which the system layer reads
# (system/translations.cpp). The build compiles them (po/) before the
# resource script that takes them in.
function(quillbox_built_in_catalogs target)
  # A resource script must hold a resource.
  if(NOT ARGN)
    return()
  endif()
  set(script ${QUILLBOX_GENERATED_DIR}/${target}-catalogs.rc)
  set(text "// The compiled catalogs built into ${target}, written by the build (cmake/win32.cmake).\n")
  set(files)
  foreach(language IN LISTS ARGN)
    set(mo ${QUILLBOX_LOCALE_BUILD_DIR}/${language}/LC_MESSAGES/quillbox.mo)
    # A statement between the resources: two strings in a row would be one
    # string to the resource compiler.
    string(APPEND text "LANGUAGE 0, 0\n\"${language}\" RCDATA \"${mo}\"\n")
    list(APPEND files ${mo})
  endforeach()
  file(GENERATE OUTPUT ${script} CONTENT "${text}")
  set_source_files_properties(${script} PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${files}")
  target_sources(${target} PRIVATE ${script})
  add_dependencies(${target} catalogs)
endfunction()
quillbox_built_in_catalogs(quillbox ${QUILLBOX_LANGUAGES})
if(NOT MSVC AND CMAKE_OBJDUMP)
  add_custom_command(TARGET quillbox POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:quillbox> "-DLATE=shell32;comdlg32;ole32;oleacc;oleaut32"
            -P ${PROJECT_SOURCE_DIR}/cmake/check-late-imports.cmake
    VERBATIM)
endif()
quillbox_warnings(quillbox)
if(MSVC)
  # The manifest comes from the resource script; the linker must not add its own.
  target_link_options(quillbox PRIVATE /MANIFEST:NO)
else()
  # wWinMain as the entry point of a GUI program.
  target_link_options(quillbox PRIVATE -municode)
endif()
include(${PROJECT_SOURCE_DIR}/cmake/win32-package.cmake)
