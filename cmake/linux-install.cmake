# `cmake --install`: the program and what lets the desktop offer it, each in
# its XDG place: the desktop entry (offered under "Open with" for any files,
# the default for none), its icon, the AppStream metainfo, the man page, a
# Dolphin service menu and a Nemo action, and the licence. The .deb of
# cmake/linux-package.cmake holds exactly these.
include(GNUInstallDirs)
set(QUILLBOX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillbox)

set(QUILLBOX_PACKAGE_MAINTAINER "The Quillbox authors <quillbox@example.org>" CACHE STRING
    "Maintainer of the .deb, as Name <address>")

# The metainfo's id; the desktop entry is installed under the same name.
set(QUILLBOX_APP_ID org.quillbox.quillbox)

install(TARGETS quillbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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

# The man page and the change log, compressed without a time stamp, as
# Debian keeps them; the change log's entry carries the release date in its
# own form.
execute_process(COMMAND date -u -R -d "${QUILLBOX_RELEASE_DATE} 00:00:00 UTC"
                OUTPUT_VARIABLE QUILLBOX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/data/quillbox.1.in ${QUILLBOX_GENERATED_DIR}/quillbox.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.in ${QUILLBOX_GENERATED_DIR}/changelog @ONLY)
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
install(FILES ${QUILLBOX_GENERATED_DIR}/changelog.gz DESTINATION ${QUILLBOX_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${QUILLBOX_DOC_DIR} RENAME copyright)

include(${PROJECT_SOURCE_DIR}/cmake/linux-package.cmake)
