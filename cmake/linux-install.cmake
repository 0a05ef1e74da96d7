# `cmake --install`: the program and what lets the desktop offer it, each in
# its XDG place: the desktop entry (offered under "Open with" for any files,
# the default for none), its icon, the AppStream metainfo, the man page, a
# Dolphin service menu and a Nemo action, the catalogs of the program's
# texts, and the licence with the change log. The Debian package (debian/,
# built by dpkg-buildpackage) is made of exactly these; debhelper installs
# the licence and the change log itself.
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

# The catalog of every language of po/LINGUAS, in share/locale beside the
# program's bin/, where it looks first. The tests' pseudo-language is never
# installed.
foreach(language IN LISTS QUILLBOX_LANGUAGES)
  install(FILES ${QUILLBOX_LOCALE_BUILD_DIR}/${language}/LC_MESSAGES/quillbox.mo
          DESTINATION share/locale/${language}/LC_MESSAGES)
endforeach()

# The desktop entry, the metainfo and the file-manager entries are made from
# their templates in data/ (*.in) with the translations of the given
# languages merged in by msgfmt (Name[de]=, <summary xml:lang="de">), each
# with the keys that file has. LINGUAS is given to msgfmt explicitly, so
# neither the pseudo-language nor the environment's LINGUAS reaches a file.
find_program(QUILLBOX_MSGFMT msgfmt REQUIRED)
function(quillbox_translated_file)
  cmake_parse_arguments(PARSE_ARGV 0 merge "" "MODE;TEMPLATE;OUTPUT;CATALOGS" "LANGUAGES;KEYWORDS;DEPENDS")
  set(keywords)
  if(merge_MODE STREQUAL "desktop")
    # The first, empty one drops msgfmt's own list.
    set(keywords --keyword=)
    foreach(keyword IN LISTS merge_KEYWORDS)
      list(APPEND keywords --keyword=${keyword})
    endforeach()
  endif()
  set(catalogs)
  foreach(language IN LISTS merge_LANGUAGES)
    list(APPEND catalogs ${merge_CATALOGS}/${language}.po)
  endforeach()
  list(JOIN merge_LANGUAGES " " linguas)
  get_filename_component(folder ${merge_OUTPUT} DIRECTORY)
  add_custom_command(OUTPUT ${merge_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E env "LINGUAS=${linguas}"
            ${QUILLBOX_MSGFMT} --${merge_MODE} --template=${merge_TEMPLATE} -d ${merge_CATALOGS} ${keywords}
            -o ${merge_OUTPUT}
    DEPENDS ${merge_TEMPLATE} ${catalogs} ${merge_DEPENDS} VERBATIM)
endfunction()

# The metainfo's template names its id and release first.
configure_file(${PROJECT_SOURCE_DIR}/data/quillbox.metainfo.xml.in
               ${QUILLBOX_GENERATED_DIR}/${QUILLBOX_APP_ID}.metainfo.xml.in @ONLY)

# The four files, made in `folder` with the translations of `languages`
# from the catalogs (.po) in `catalogs`; further arguments are what the
# making waits for besides the templates and catalogs.
function(quillbox_translated_files target folder catalogs languages)
  set(common CATALOGS ${catalogs} LANGUAGES ${languages} DEPENDS ${ARGN})
  quillbox_translated_file(MODE desktop TEMPLATE ${PROJECT_SOURCE_DIR}/data/quillbox.desktop.in
    OUTPUT ${folder}/${QUILLBOX_APP_ID}.desktop KEYWORDS Name GenericName Comment Keywords ${common})
  quillbox_translated_file(MODE xml TEMPLATE ${QUILLBOX_GENERATED_DIR}/${QUILLBOX_APP_ID}.metainfo.xml.in
    OUTPUT ${folder}/${QUILLBOX_APP_ID}.metainfo.xml ${common})
  quillbox_translated_file(MODE desktop TEMPLATE ${PROJECT_SOURCE_DIR}/data/file-managers/quillbox-servicemenu.desktop.in
    OUTPUT ${folder}/servicemenu/quillbox.desktop KEYWORDS Name ${common})
  quillbox_translated_file(MODE desktop TEMPLATE ${PROJECT_SOURCE_DIR}/data/file-managers/quillbox.nemo_action.in
    OUTPUT ${folder}/quillbox.nemo_action KEYWORDS Name Comment ${common})
  add_custom_target(${target} ALL DEPENDS ${folder}/${QUILLBOX_APP_ID}.desktop ${folder}/${QUILLBOX_APP_ID}.metainfo.xml
                                          ${folder}/servicemenu/quillbox.desktop ${folder}/quillbox.nemo_action)
endfunction()

# The installed ones, in every shipped language.
set(QUILLBOX_TRANSLATED_DIR ${QUILLBOX_GENERATED_DIR}/translated)
quillbox_translated_files(quillbox_translated_files ${QUILLBOX_TRANSLATED_DIR} ${PROJECT_SOURCE_DIR}/po
                          "${QUILLBOX_LANGUAGES}")
add_dependencies(quillbox quillbox_translated_files)
install(FILES ${QUILLBOX_TRANSLATED_DIR}/${QUILLBOX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILLBOX_TRANSLATED_DIR}/${QUILLBOX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUILLBOX_TRANSLATED_DIR}/servicemenu/quillbox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus)
install(FILES ${QUILLBOX_TRANSLATED_DIR}/quillbox.nemo_action DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)

# For the tests only: the same files in the pseudo-language, made in the
# build folder and never installed.
if(QUILLBOX_TESTS)
  # msgfmt wants a LINGUAS file beside the catalogs, even when told the languages.
  file(WRITE ${PROJECT_BINARY_DIR}/po/LINGUAS "en@pseudo\n")
  quillbox_translated_files(quillbox_pseudo_files ${QUILLBOX_GENERATED_DIR}/pseudo ${PROJECT_BINARY_DIR}/po en@pseudo)
  add_dependencies(quillbox_pseudo_files catalogs)
endif()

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
# Whatever builds the program can install it, and the program of the build
# folder speaks the user's language.
add_dependencies(quillbox quillbox_documents catalogs)
install(FILES ${QUILLBOX_GENERATED_DIR}/quillbox.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(QUILLBOX_INSTALL_DOCS)
  install(FILES ${QUILLBOX_GENERATED_DIR}/changelog.gz DESTINATION ${QUILLBOX_DOC_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${QUILLBOX_DOC_DIR} RENAME copyright)
endif()
