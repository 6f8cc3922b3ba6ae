# Installing like any other Linux desktop tool:
#
#   cmake --install build --prefix <prefix>     (DESTDIR honoured)
#   cd build && cpack -G DEB                     (the same tree under /usr)
#
# <prefix>/lib/kova4937/      the program folder: the program, its libraries, the
#                             converter with its key files, the hook files. The
#                             program still finds everything beside itself.
# <prefix>/bin/               launchers kova4937 and dumpwise
# <prefix>/share/applications desktop entry, with its icon under share/icons
# <prefix>/share/metainfo     AppStream file
# <prefix>/share/man/man1     manual pages of both launchers
# <prefix>/share/kova4937     the udev rule file, ready to copy to /etc/udev/rules.d
#
# The program folder's path is fixed relative to the prefix: the launchers
# find it from their own place, so the tree can be moved as a whole.

set(KOVA_INSTALL_PROGRAM_DIR lib/kova4937)
set(KOVA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

if(TARGET KOVA4937)
  # Installed, the program loads its core library from its own folder, never
  # from the build folder.
  set_target_properties(KOVA4937 PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS KOVA4937 kova_core
    RUNTIME DESTINATION ${KOVA_INSTALL_PROGRAM_DIR}
    LIBRARY DESTINATION ${KOVA_INSTALL_PROGRAM_DIR})
  file(GLOB kova_install_hook_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/@*.prm)
  install(FILES ${kova_install_hook_files} DESTINATION ${KOVA_INSTALL_PROGRAM_DIR})
  install(PROGRAMS ${KOVA_PACKAGING_DIR}/kova4937 DESTINATION bin)

  install(FILES ${KOVA_PACKAGING_DIR}/kova4937.desktop DESTINATION share/applications)
  install(FILES ${KOVA_PACKAGING_DIR}/com.quirba.kova4937.metainfo.xml DESTINATION share/metainfo)
  install(FILES ${KOVA_PACKAGING_DIR}/kova4937.svg DESTINATION share/icons/hicolor/scalable/apps)
  foreach(size 48 64 128 256)
    install(FILES ${KOVA_PACKAGING_DIR}/icons/kova4937-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kova4937.png)
  endforeach()
  install(FILES ${KOVA_PACKAGING_DIR}/70-kova-scanner.rules DESTINATION share/kova4937)
endif()
if(TARGET Pixfold)
  install(TARGETS Pixfold LIBRARY DESTINATION ${KOVA_INSTALL_PROGRAM_DIR})
endif()
if(TARGET Portlume)
  install(TARGETS Portlume LIBRARY DESTINATION ${KOVA_INSTALL_PROGRAM_DIR})
endif()
if(TARGET Dumpwise)
  install(TARGETS Dumpwise RUNTIME DESTINATION ${KOVA_INSTALL_PROGRAM_DIR})
  install(FILES ${CMAKE_SOURCE_DIR}/data/Dumpwise.ini ${CMAKE_SOURCE_DIR}/data/Dumpwise.tbl
    DESTINATION ${KOVA_INSTALL_PROGRAM_DIR})
  install(PROGRAMS ${KOVA_PACKAGING_DIR}/dumpwise DESTINATION bin)
endif()

# Manual pages, compressed as Debian keeps them.
set(kova_manpages)
if(TARGET KOVA4937)
  list(APPEND kova_manpages kova4937.1)
endif()
if(TARGET Dumpwise)
  list(APPEND kova_manpages dumpwise.1)
endif()
set(kova_manpages_gz)
foreach(page ${kova_manpages})
  set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${KOVA_PACKAGING_DIR}/${page} ${out}
    DEPENDS ${KOVA_PACKAGING_DIR}/${page}
    VERBATIM)
  list(APPEND kova_manpages_gz ${out})
endforeach()
if(kova_manpages_gz)
  add_custom_target(kova_manpages ALL DEPENDS ${kova_manpages_gz})
  install(FILES ${kova_manpages_gz} DESTINATION share/man/man1)
endif()

# The Debian package. Its dependencies are the runtime packages of the shared
# libraries the programs link (dpkg-shlibdeps finds them), and by hand the
# Japanese font the program's default texts need.
set(CPACK_PACKAGE_NAME kova4937)
set(CPACK_PACKAGE_VENDOR "Quirba Inc.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configure and test PRAX-4937/4938 handheld 2D-code scanners")
set(CPACK_PACKAGE_DESCRIPTION
  "KOVA4937 talks to one scanner over RS-232C, a USB virtual COM port, a TCP client link, UDP or as a TCP server. It reads the scanner's settings, edits them, writes them back or to a command file, runs macros, and shows the data and images the scanner sends. The package also holds the console converter dumpwise, which turns a status dump into setting commands.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(KOVA_PACKAGE_MAINTAINER "KOVA4937 developers <kova4937@quirba.invalid>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOVA_PACKAGE_MAINTAINER}")
include(CPack)
