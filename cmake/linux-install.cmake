# `cmake --install`: the program and what lets the desktop offer it, each in
# its XDG place: the desktop entry (offered under "Open with" for any files,
# the default for none), its icon, the AppStream metainfo, the man page, a
# Dolphin service menu and a Nemo action, and the licence with the change
# log. The Debian package (debian/, built by dpkg-buildpackage) is made of
# exactly these; debhelper installs the licence and the change log itself.
include(GNUInstallDirs)
set(QUILLBOX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillbox)
option(QUILLBOX_INSTALL_DOCS "Install the licence and the change log into the doc folder" ON)

# The metainfo's id; the desktop entry is installed under the same name.
set(QUILLBOX_APP_ID org.quillbox.quillbox)

install(TARGETS quillbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window program is the launcher's own, in a folder of its own: the
# launcher finds it there relative to itself.
install(TARGETS quillbox_window RUNTIME DESTINATION ${QUILLBOX_WINDOW_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/quillbox.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/quillbox.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${QUILLBOX_APP_ID}.desktop)

configure_file(${PROJECT_SOURCE_DIR}/data/quillbox.metainfo.xml.in
               ${QUILLBOX_GENERATED_DIR}/${QUILLBOX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${QUILLBOX_GENERATED_DIR}/${QUILLBOX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${PROJECT_SOURCE_DIR}/data/file-managers/quillbox-servicemenu.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME quillbox.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/data/file-managers/quillbox.nemo_action
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)

# The change log is the Debian package's: its newest entry must be this
# version, of the release date.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog QUILLBOX_CHANGELOG_LINES)
list(GET QUILLBOX_CHANGELOG_LINES 0 QUILLBOX_CHANGELOG_HEAD)
execute_process(COMMAND date -u -R -d "${QUILLBOX_RELEASE_DATE} 00:00:00 UTC"
                OUTPUT_VARIABLE QUILLBOX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(FIND "${QUILLBOX_CHANGELOG_LINES}" ">  ${QUILLBOX_RELEASE_DATE_RFC2822}" QUILLBOX_CHANGELOG_DATED)
if(NOT QUILLBOX_CHANGELOG_HEAD MATCHES "^quillbox \\(${PROJECT_VERSION}\\) " OR QUILLBOX_CHANGELOG_DATED EQUAL -1)
  message(FATAL_ERROR "debian/changelog: the newest entry must be version ${PROJECT_VERSION} of ${QUILLBOX_RELEASE_DATE_RFC2822}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)

# The man page and the change log, compressed without a time stamp, as
# Debian keeps them.
configure_file(${PROJECT_SOURCE_DIR}/data/quillbox.1.in ${QUILLBOX_GENERATED_DIR}/quillbox.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/debian/changelog ${QUILLBOX_GENERATED_DIR}/changelog COPYONLY)
find_program(QUILLBOX_GZIP gzip REQUIRED)
set(QUILLBOX_COMPRESSED)
foreach(name quillbox.1 changelog)
  add_custom_command(OUTPUT ${QUILLBOX_GENERATED_DIR}/${name}.gz
    COMMAND ${QUILLBOX_GZIP} -9 -n -k -f ${QUILLBOX_GENERATED_DIR}/${name}
    DEPENDS ${QUILLBOX_GENERATED_DIR}/${name} VERBATIM)
  list(APPEND QUILLBOX_COMPRESSED ${QUILLBOX_GENERATED_DIR}/${name}.gz)
endforeach()
add_custom_target(quillbox_documents ALL DEPENDS ${QUILLBOX_COMPRESSED})
# Whatever builds the program can install it.
add_dependencies(quillbox quillbox_documents)
install(FILES ${QUILLBOX_GENERATED_DIR}/quillbox.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(QUILLBOX_INSTALL_DOCS)
  install(FILES ${QUILLBOX_GENERATED_DIR}/changelog.gz DESTINATION ${QUILLBOX_DOC_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${QUILLBOX_DOC_DIR} RENAME copyright)
endif()
