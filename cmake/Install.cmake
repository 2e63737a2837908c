# What `cmake --install` puts where, in the GNU layout under CMAKE_INSTALL_PREFIX. The
# program finds its help pages in ../share/tolvane from its bin folder, so an installed tree
# may be moved as a whole. The menu entry, the icons and the AppStream metadata carry the
# application id, which the program also reports to the desktop.
set(TOLVANE_APP_ID org.tolvane.Tolvane)

# Installs a file compressed as Debian ships man pages and changelogs (gzip -9n: the same
# bytes on every build, no name or time in the header). Made when CMake configures, so an
# install needs no build step beyond the executable.
function(tolvane_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gz ${CMAKE_BINARY_DIR}/gzipped/${name}.gz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/gzipped)
  execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/${source} OUTPUT_FILE ${gz} COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  install(FILES ${gz} DESTINATION ${destination})
endfunction()

install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TOLVANE_HELP_PAGES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvane)
tolvane_install_gzipped(packaging/tolvane.1 ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/${TOLVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${TOLVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/icons/tolvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TOLVANE_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES resources/icons/tolvane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TOLVANE_APP_ID}.png)
endforeach()
