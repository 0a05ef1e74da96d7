# The Windows platform layer and program (MinGW-w64 or MSVC).
#   quillbox_win32_system   system services without the toolkit (also linked by the tests)
#   quillbox_win32_toolkit  the window, its controls and events
#   quillbox                quillbox.exe with its icon, version resource and manifest
enable_language(RC)

set(QUILLBOX_WIN32_DEFINITIONS UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

set(QUILLBOX_WIN32_DIR ${PROJECT_SOURCE_DIR}/src/platform/win32)
set(QUILLBOX_WIN32_SYSTEM_SOURCES
  ${QUILLBOX_WIN32_DIR}/system/environment.cpp
  ${QUILLBOX_WIN32_DIR}/system/files.cpp
  ${QUILLBOX_WIN32_DIR}/system/process.cpp
  ${QUILLBOX_WIN32_DIR}/system/processes.cpp
  ${QUILLBOX_WIN32_DIR}/system/registry.cpp
  ${QUILLBOX_WIN32_DIR}/system/shell.cpp
  ${QUILLBOX_WIN32_DIR}/system/text.cpp
  ${QUILLBOX_WIN32_DIR}/system/watched_programs.cpp
)
set(QUILLBOX_WIN32_TOOLKIT_SOURCES
  ${QUILLBOX_WIN32_DIR}/toolkit/events.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/gadgets.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/hand_over.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/main_window.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/menus.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/requesters.cpp
  ${QUILLBOX_WIN32_DIR}/toolkit/start.cpp
)

add_library(quillbox_win32_system OBJECT ${QUILLBOX_WIN32_SYSTEM_SOURCES})
target_link_libraries(quillbox_win32_system PUBLIC quillbox_core shell32 ole32 advapi32 user32)
target_compile_definitions(quillbox_win32_system PUBLIC ${QUILLBOX_WIN32_DEFINITIONS})
quillbox_warnings(quillbox_win32_system)

add_library(quillbox_win32_toolkit OBJECT ${QUILLBOX_WIN32_TOOLKIT_SOURCES})
target_link_libraries(quillbox_win32_toolkit PUBLIC quillbox_core comctl32 comdlg32 gdi32 user32 shell32 ole32 uuid)
target_compile_definitions(quillbox_win32_toolkit PUBLIC ${QUILLBOX_WIN32_DEFINITIONS})
quillbox_warnings(quillbox_win32_toolkit)

set(QUILLBOX_WIN32_RESOURCE_DIR ${QUILLBOX_WIN32_DIR}/resources)
add_executable(quillbox WIN32
  ${QUILLBOX_WIN32_DIR}/main.cpp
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
quillbox_warnings(quillbox)
if(MSVC)
  # The manifest comes from the resource script; the linker must not add its own.
  target_link_options(quillbox PRIVATE /MANIFEST:NO)
else()
  # wWinMain as the entry point of a GUI program.
  target_link_options(quillbox PRIVATE -municode)
endif()
include(${PROJECT_SOURCE_DIR}/cmake/win32-package.cmake)
