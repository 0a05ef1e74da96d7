# The Debian package, made by CPack from what cmake/linux-install.cmake
# installs, under /usr:
#   cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_TESTS=OFF
#   cmake --build build-deb --target package      # build-deb/quillbox_<version>_<arch>.deb
# Its dependencies are read off the program's libraries (GTK 3 and what it
# needs); 7-Zip is recommended, since a packer can also be located by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillbox authors")
set(CPACK_PACKAGE_CONTACT "${QUILLBOX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLBOX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "7zip | p7zip-full")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "pack files and folders into a ZIP or 7z archive with 7-Zip
Quillbox packs the files and folders it is started with into a ZIP or 7z
archive with the 7-Zip command-line program. Started from a file manager or a
shell, it shows one small always-on-top window: pick the target folder, type
the archive's name and press Return; the archive is packed and opened.
.
The package adds Quillbox to the applications menu and to Open With for
any files, and gives Dolphin and Nemo a Pack with Quillbox action.")
include(CPack)
