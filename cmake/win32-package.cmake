# What is shipped for Windows, from the stripped program with the licence and
# the user's README beside it (build-win32/dist/):
#   cmake --build build-win32 --target installer   # quillbox-<version>-win64-setup.exe, by NSIS (makensis)
#   cmake --build build-win32 --target portable    # quillbox-<version>-win64-portable.zip
# With QUILLBOX_SIGN_CERT and QUILLBOX_SIGN_KEY set in the build's environment,
# quillbox.exe, the uninstaller and the installer are signed as each is made
# (cmake/sign-file.cmake says how).
set(QUILLBOX_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
set(QUILLBOX_DIST_FILES ${QUILLBOX_DIST_DIR}/quillbox.exe ${QUILLBOX_DIST_DIR}/LICENSE.txt ${QUILLBOX_DIST_DIR}/README.txt)
set(QUILLBOX_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/sign-file.cmake)
if(CMAKE_STRIP)
  set(QUILLBOX_STRIP_COMMAND ${CMAKE_STRIP} --strip-all ${QUILLBOX_DIST_DIR}/quillbox.exe)
else()
  set(QUILLBOX_STRIP_COMMAND ${CMAKE_COMMAND} -E true)
endif()
# The README for Windows users, with Windows line ends for Notepad.
configure_file(${PROJECT_SOURCE_DIR}/data/windows/README.txt ${QUILLBOX_GENERATED_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${QUILLBOX_GENERATED_DIR}/LICENSE.txt COPYONLY)
file(READ ${QUILLBOX_GENERATED_DIR}/LICENSE.txt QUILLBOX_LICENSE_TEXT)
string(REGEX REPLACE "\r?\n" "\r\n" QUILLBOX_LICENSE_TEXT "${QUILLBOX_LICENSE_TEXT}")
file(WRITE ${QUILLBOX_GENERATED_DIR}/LICENSE.txt "${QUILLBOX_LICENSE_TEXT}")
add_custom_command(OUTPUT ${QUILLBOX_DIST_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLBOX_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quillbox> ${QUILLBOX_DIST_DIR}/quillbox.exe
  COMMAND ${QUILLBOX_STRIP_COMMAND}
  COMMAND ${CMAKE_COMMAND} -DFILE=${QUILLBOX_DIST_DIR}/quillbox.exe -P ${QUILLBOX_SIGN_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLBOX_GENERATED_DIR}/LICENSE.txt ${QUILLBOX_DIST_DIR}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLBOX_GENERATED_DIR}/README.txt ${QUILLBOX_DIST_DIR}/README.txt
  DEPENDS quillbox ${QUILLBOX_GENERATED_DIR}/LICENSE.txt ${QUILLBOX_GENERATED_DIR}/README.txt ${QUILLBOX_SIGN_SCRIPT}
  VERBATIM)

set(QUILLBOX_INSTALLER ${PROJECT_BINARY_DIR}/quillbox-${PROJECT_VERSION}-win64-setup.exe)
find_program(QUILLBOX_MAKENSIS makensis)
if(QUILLBOX_MAKENSIS)
  set(QUILLBOX_NSIS_DIR ${PROJECT_SOURCE_DIR}/data/windows)
  set(QUILLBOX_NSIS_SCRIPT ${QUILLBOX_NSIS_DIR}/quillbox.nsi)
  file(GLOB QUILLBOX_NSIS_LANGUAGES CONFIGURE_DEPENDS ${QUILLBOX_NSIS_DIR}/installer-*.nsh)
  add_custom_command(OUTPUT ${QUILLBOX_INSTALLER}
    COMMAND ${QUILLBOX_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} "-DVERSION_TEXT=${QUILLBOX_VERSION_TEXT}"
            -DVERSION_MAJOR=${PROJECT_VERSION_MAJOR} -DVERSION_MINOR=${PROJECT_VERSION_MINOR}
            -DSTAGE=${QUILLBOX_DIST_DIR} -DICON=${QUILLBOX_WIN32_RESOURCE_DIR}/quillbox.ico
            -DOUTFILE=${QUILLBOX_INSTALLER} -DSIGN_CMAKE=${CMAKE_COMMAND} -DSIGN_SCRIPT=${QUILLBOX_SIGN_SCRIPT}
            ${QUILLBOX_NSIS_SCRIPT}
    DEPENDS ${QUILLBOX_DIST_FILES} ${QUILLBOX_NSIS_SCRIPT} ${QUILLBOX_NSIS_LANGUAGES} ${QUILLBOX_NSIS_DIR}/installer-side.bmp
            ${QUILLBOX_WIN32_RESOURCE_DIR}/quillbox.ico ${QUILLBOX_SIGN_SCRIPT}
    WORKING_DIRECTORY ${QUILLBOX_NSIS_DIR}
    VERBATIM)
  add_custom_target(installer DEPENDS ${QUILLBOX_INSTALLER})
else()
  add_custom_target(installer COMMAND ${CMAKE_COMMAND} -E echo "makensis was not found: install NSIS (Debian's nsis)"
                    COMMAND ${CMAKE_COMMAND} -E false)
endif()

set(QUILLBOX_PORTABLE ${PROJECT_BINARY_DIR}/quillbox-${PROJECT_VERSION}-win64-portable.zip)
add_custom_command(OUTPUT ${QUILLBOX_PORTABLE}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${QUILLBOX_PORTABLE} --format=zip quillbox.exe LICENSE.txt README.txt
  WORKING_DIRECTORY ${QUILLBOX_DIST_DIR}
  DEPENDS ${QUILLBOX_DIST_FILES}
  VERBATIM)
add_custom_target(portable DEPENDS ${QUILLBOX_PORTABLE})
