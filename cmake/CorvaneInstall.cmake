# What `cmake --install` and the .deb put where: every program, its help page and the libraries the
# programs load in one private folder (lib/corvane: the installation directory setup records),
# launchers in bin for the programs a person starts, desktop entries, icons and documents in share.
# The private folder is never meant to be on PATH.
if(CORVANE_FUZZ OR NOT CORVANE_WITH_QT)
  return()
endif()

# Not CMAKE_INSTALL_LIBDIR: the folder has one name on every system, so LoadPath is predictable.
set(CORVANE_PRIVATE_DIR lib/corvane)
set(CORVANE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/corvane)
# Launcher name in bin, private program it starts. setup gets a name of its own on PATH.
set(CORVANE_LAUNCHERS vostel=vostel calbrin=calbrin ostrel=ostrel fmhost=fmhost corvane-setup=setup)

get_property(corvane_programs GLOBAL PROPERTY CORVANE_PROGRAMS)
foreach(program ${corvane_programs})
  install(TARGETS ${program} RUNTIME DESTINATION ${CORVANE_PRIVATE_DIR})
  install(FILES ${CMAKE_BINARY_DIR}/bin/${program}.html DESTINATION ${CORVANE_PRIVATE_DIR})
endforeach()
# Help pages that belong to no program (printing) lie beside the programs' own.
get_property(corvane_help_pages GLOBAL PROPERTY CORVANE_HELP_PAGES)
foreach(page ${corvane_help_pages})
  install(FILES ${CMAKE_BINARY_DIR}/bin/${page}.html DESTINATION ${CORVANE_PRIVATE_DIR})
endforeach()
# The extension library and the run-time-loaded Qt backend lie beside the programs.
foreach(library tessel corvane_qt)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION ${CORVANE_PRIVATE_DIR})
  endif()
endforeach()

# Relative links, so the tree works under any prefix and inside a package's staging folder.
file(RELATIVE_PATH launcher_target /${CMAKE_INSTALL_BINDIR} /${CORVANE_PRIVATE_DIR})
set(launcher_dir ${CMAKE_BINARY_DIR}/launchers)
file(MAKE_DIRECTORY ${launcher_dir})
foreach(pair ${CORVANE_LAUNCHERS})
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 launcher)
  list(GET pair 1 program)
  file(CREATE_LINK ${launcher_target}/${program} ${launcher_dir}/${launcher} SYMBOLIC)
  install(FILES ${launcher_dir}/${launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Desktop entries name the installed programs by absolute path, known only when installing
# (`cmake --install --prefix` or the package's prefix).
install(CODE "set(CORVANE_ENTRY_SOURCES [[${CMAKE_SOURCE_DIR}/desktop/applications]])
set(CORVANE_ENTRY_STAGE [[${CMAKE_BINARY_DIR}/desktop-entries]])
set(CORVANE_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
set(CORVANE_PRIVATE_DIR [[${CORVANE_PRIVATE_DIR}]])
set(CORVANE_APPLICATIONS_DIR [[${CMAKE_INSTALL_DATAROOTDIR}/applications]])")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_desktop_entries.cmake)

file(GLOB corvane_icons ${CMAKE_SOURCE_DIR}/desktop/icons/*.svg)
install(FILES ${corvane_icons} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)

file(GLOB corvane_docs ${CMAKE_SOURCE_DIR}/docs/*.md ${CMAKE_SOURCE_DIR}/docs/*.png)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${corvane_docs} DESTINATION ${CORVANE_DOC_DIR})

# The list the install tree test checks against: programs come and go with their folders.
string(REPLACE ";" "\n" corvane_program_lines "${corvane_programs}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/installed_programs.txt CONTENT "${corvane_program_lines}\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UNIX-style file utilities with desktop dialogs")
set(CPACK_PACKAGE_DESCRIPTION
    "File utilities (wc, head/tail, strings, split, du, file, csplit), a converter (line ends, uuencode, LZW, gzip), an archiver for cpio and tar, a small file manager and a menu of the tools for the desktop's file managers.")
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr) # the prefix the install scripts see, so entries name /usr
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# col for the Col filter (the other engines are essential packages), xdg-open for fmhost's opening.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bsdextrautils, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
