# The Debian package (cpack -G DEB in a build folder). Its library dependencies are read
# from the executable by dpkg-shlibdeps; only what no linked library names is listed here:
# the font the Chinese texts are drawn in and Qt's window-system plugins.
set(TOLVANE_PACKAGE_MAINTAINER "Tolvane developers <developers@tolvane.org>"
    CACHE STRING "Maintainer named in the Debian package")

# Debian wants a copyright file and a compressed changelog in the package's doc folder.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvane)
tolvane_install_gzipped(packaging/changelog ${CMAKE_INSTALL_DATADIR}/doc/tolvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TOLVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "barcode label printing program (條碼列印系統)")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tolvane keeps a list of items (a barcode, six texts, a remark and a"
  "print count), imports them from Excel and CSV files, lays out a sheet of"
  "labels, previews it at real size and prints it through CUPS. It draws"
  "Code 128, EAN-128, Code 39, Code 93, 2 of 5, Codabar, MSI, POSTNET, EAN"
  "and UPC symbols itself. The interface is in Traditional Chinese. Started"
  "from the menu it keeps its database in ~/.local/share/tolvane.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming, qt6-qpa-plugins")
# Qt's own dialogs in Chinese; the desktop's viewer for the help pages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
include(CPack)
