# `cmake --install`: the program, its icon and its desktop entry in their
# XDG places, so file managers offer it under "Open with" for any files.
include(GNUInstallDirs)
install(TARGETS quillbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/quillbox.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/quillbox.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
