# The help pages F1 opens. A program looks for them beside its executable (or in
# ../share/tolvane once installed), so every program built here that opens help finds a copy
# in its own output folder.
file(GLOB TOLVANE_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.htm)

# Copies the help pages into the current binary folder, where this folder's executables are
# written, through the custom target `name` that the listed executables depend on.
function(tolvane_help_pages_beside name)
  set(copies)
  foreach(page ${TOLVANE_HELP_PAGES})
    get_filename_component(file ${page} NAME)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${file})
    add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${page} ${copy} DEPENDS ${page})
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(${name} DEPENDS ${copies})
  foreach(target ${ARGN})
    add_dependencies(${target} ${name})
  endforeach()
endfunction()
