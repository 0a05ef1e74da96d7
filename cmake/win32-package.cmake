# What is shipped for Windows, from the stripped program with the licence and
# the README beside it (build-win32/dist/):
#   cmake --build build-win32 --target installer   # quillbox-<version>-win64-setup.exe, by NSIS (makensis)
#   cmake --build build-win32 --target portable    # quillbox-<version>-win64-portable.zip
set(QUILLBOX_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
set(QUILLBOX_DIST_FILES ${QUILLBOX_DIST_DIR}/quillbox.exe ${QUILLBOX_DIST_DIR}/LICENSE.txt ${QUILLBOX_DIST_DIR}/README.md)
if(CMAKE_STRIP)
  set(QUILLBOX_STRIP_COMMAND ${CMAKE_STRIP} --strip-all ${QUILLBOX_DIST_DIR}/quillbox.exe)
else()
  set(QUILLBOX_STRIP_COMMAND ${CMAKE_COMMAND} -E true)
endif()
add_custom_command(OUTPUT ${QUILLBOX_DIST_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLBOX_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quillbox> ${QUILLBOX_DIST_DIR}/quillbox.exe
  COMMAND ${QUILLBOX_STRIP_COMMAND}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${QUILLBOX_DIST_DIR}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${QUILLBOX_DIST_DIR}/README.md
  DEPENDS quillbox ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
  VERBATIM)

set(QUILLBOX_INSTALLER ${PROJECT_BINARY_DIR}/quillbox-${PROJECT_VERSION}-win64-setup.exe)
find_program(QUILLBOX_MAKENSIS makensis)
if(QUILLBOX_MAKENSIS)
  set(QUILLBOX_NSIS_SCRIPT ${PROJECT_SOURCE_DIR}/data/windows/quillbox.nsi)
  add_custom_command(OUTPUT ${QUILLBOX_INSTALLER}
    COMMAND ${QUILLBOX_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} "-DVERSION_TEXT=${QUILLBOX_VERSION_TEXT}"
            -DSTAGE=${QUILLBOX_DIST_DIR} -DOUTFILE=${QUILLBOX_INSTALLER} ${QUILLBOX_NSIS_SCRIPT}
    DEPENDS ${QUILLBOX_DIST_FILES} ${QUILLBOX_NSIS_SCRIPT}
    VERBATIM)
  add_custom_target(installer DEPENDS ${QUILLBOX_INSTALLER})
else()
  add_custom_target(installer COMMAND ${CMAKE_COMMAND} -E echo "makensis was not found: install NSIS (Debian's nsis)"
                    COMMAND ${CMAKE_COMMAND} -E false)
endif()

set(QUILLBOX_PORTABLE ${PROJECT_BINARY_DIR}/quillbox-${PROJECT_VERSION}-win64-portable.zip)
add_custom_command(OUTPUT ${QUILLBOX_PORTABLE}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${QUILLBOX_PORTABLE} --format=zip quillbox.exe LICENSE.txt README.md
  WORKING_DIRECTORY ${QUILLBOX_DIST_DIR}
  DEPENDS ${QUILLBOX_DIST_FILES}
  VERBATIM)
add_custom_target(portable DEPENDS ${QUILLBOX_PORTABLE})
