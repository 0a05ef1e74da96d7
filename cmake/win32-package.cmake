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
  # The installer's languages: English (the default), then MUI2's language
  # of each catalog the program ships, each with the installer's own texts
  # from that catalog (English where the build has none of it).
  set(QUILLBOX_NSIS_NAME_de German)
  set(QUILLBOX_NSIS_NAME_es Spanish)
  set(QUILLBOX_NSIS_NAME_fr French)
  set(QUILLBOX_NSIS_NAME_it Italian)
  set(QUILLBOX_NSIS_NAME_pt_BR PortugueseBR)
  set(QUILLBOX_NSIS_NAME_ru Russian)
  set(QUILLBOX_NSIS_NAME_pl Polish)
  set(QUILLBOX_NSIS_NAME_uk Ukrainian)
  set(QUILLBOX_NSIS_NAME_tr Turkish)
  set(QUILLBOX_NSIS_NAME_zh_CN SimpChinese)
  set(QUILLBOX_NSIS_NAME_ja Japanese)
  set(QUILLBOX_NSIS_NAME_ko Korean)
  set(QUILLBOX_NSIS_LANGUAGE_PAIRS en:English)
  set(QUILLBOX_NSIS_CATALOGS)
  foreach(language de es fr it pt_BR ru pl uk tr zh_CN ja ko)
    list(APPEND QUILLBOX_NSIS_LANGUAGE_PAIRS ${language}:${QUILLBOX_NSIS_NAME_${language}})
  endforeach()
  foreach(language IN LISTS QUILLBOX_LANGUAGES)
    if(NOT DEFINED QUILLBOX_NSIS_NAME_${language})
      message(FATAL_ERROR "po/LINGUAS names ${language}, which has no installer language: give it its MUI2 "
                          "language in cmake/win32-package.cmake")
    endif()
    list(APPEND QUILLBOX_NSIS_CATALOGS ${QUILLBOX_LOCALE_BUILD_DIR}/${language}/LC_MESSAGES/quillbox.mo)
  endforeach()
  set(QUILLBOX_NSIS_TEXTS ${QUILLBOX_NSIS_DIR}/installer-texts.sh)
  set(QUILLBOX_NSIS_LANGUAGES ${PROJECT_BINARY_DIR}/installer-languages.nsh)
  add_custom_command(OUTPUT ${QUILLBOX_NSIS_LANGUAGES}
    COMMAND bash ${QUILLBOX_NSIS_TEXTS} ${QUILLBOX_LOCALE_BUILD_DIR} ${QUILLBOX_NSIS_LANGUAGES}
            ${QUILLBOX_NSIS_LANGUAGE_PAIRS}
    DEPENDS ${QUILLBOX_NSIS_TEXTS} ${QUILLBOX_NSIS_CATALOGS} catalogs
    VERBATIM)
  add_custom_command(OUTPUT ${QUILLBOX_INSTALLER}
    COMMAND ${QUILLBOX_MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION} "-DVERSION_TEXT=${QUILLBOX_VERSION_TEXT}"
            -DVERSION_MAJOR=${PROJECT_VERSION_MAJOR} -DVERSION_MINOR=${PROJECT_VERSION_MINOR}
            -DSTAGE=${QUILLBOX_DIST_DIR} -DICON=${QUILLBOX_WIN32_RESOURCE_DIR}/quillbox.ico
            -DOUTFILE=${QUILLBOX_INSTALLER} -DLANGUAGES=${QUILLBOX_NSIS_LANGUAGES}
            -DSIGN_CMAKE=${CMAKE_COMMAND} -DSIGN_SCRIPT=${QUILLBOX_SIGN_SCRIPT}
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
