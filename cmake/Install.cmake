# Installing like any other Linux desktop tool:
#
#   cmake --install build --prefix <prefix>     (DESTDIR honoured)
#   scripts/uninstall.sh build                   (removes it again, and the
#                                                 folders the install made)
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
# <prefix>/share/doc/kova4937 the copyright file (machine-readable) and the
#                             package's change log, changelog.Debian.gz
#
# The program folder's path is fixed relative to the prefix: the launchers
# find it from their own place, so the tree can be moved as a whole; the
# program takes that place for an installed program folder, which it never
# writes into (platform/UserFolders.h).
#
# Every file that ships is linked as it is installed (BUILD_WITH_INSTALL_RPATH):
# the program and its libraries with the search path $ORIGIN, the others with
# none. Installing copies them unchanged, so nothing of the build folder's path
# is left in them, not even as padding.

set(KOVA_INSTALL_PROGRAM_DIR lib/kova4937)
set(KOVA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# Modes, whatever the umask of the checkout, of the build and of the install:
# folders and programs rwxr-xr-x, every other file rw-r--r--, the shared
# libraries too (Debian's policy: the loader needs no execute bit). Every
# rule below names its mode. CMake and cpack make a missing folder by mkdir
# with the default folder mode, which the umask narrows (rwx------ under
# umask 077): cmake/InstallFolders.cmake, run before any file is installed,
# makes every folder the rules below install into, each with the mode here.
set(KOVA_MODE_PROGRAM OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(KOVA_MODE_DATA OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(KOVA_MODE_FOLDER ${KOVA_MODE_PROGRAM})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${KOVA_MODE_FOLDER})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${KOVA_MODE_FOLDER})
# The folders, relative to the prefix, that the rules below install into:
# each rule adds its own. The script made at the end of this file from them
# is the first thing the install runs.
set(kova_install_folders)
install(SCRIPT ${CMAKE_BINARY_DIR}/kova_install_folders.cmake)

if(TARGET KOVA4937)
  # Installed, the program loads its libraries (one per folder of the code)
  # from its own folder, never from the build folder; so do the libraries.
  set(kova_program_libraries kova_platform kova_app kova_link kova_macro kova_terminal kova_editor
      kova_wizards kova_startup)
  set_target_properties(KOVA4937 ${kova_program_libraries} PROPERTIES
    INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS KOVA4937 ${kova_program_libraries}
    RUNTIME DESTINATION ${KOVA_INSTALL_PROGRAM_DIR} PERMISSIONS ${KOVA_MODE_PROGRAM}
    LIBRARY DESTINATION ${KOVA_INSTALL_PROGRAM_DIR} PERMISSIONS ${KOVA_MODE_DATA})
  file(GLOB kova_install_hook_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/@*.prm)
  install(FILES ${kova_install_hook_files} DESTINATION ${KOVA_INSTALL_PROGRAM_DIR} PERMISSIONS ${KOVA_MODE_DATA})
  install(PROGRAMS ${KOVA_PACKAGING_DIR}/kova4937 DESTINATION bin PERMISSIONS ${KOVA_MODE_PROGRAM})

  install(FILES ${KOVA_PACKAGING_DIR}/kova4937.desktop DESTINATION share/applications
    PERMISSIONS ${KOVA_MODE_DATA})
  install(FILES ${KOVA_PACKAGING_DIR}/com.quirba.kova4937.metainfo.xml DESTINATION share/metainfo
    PERMISSIONS ${KOVA_MODE_DATA})
  install(FILES ${KOVA_PACKAGING_DIR}/kova4937.svg DESTINATION share/icons/hicolor/scalable/apps
    PERMISSIONS ${KOVA_MODE_DATA})
  list(APPEND kova_install_folders ${KOVA_INSTALL_PROGRAM_DIR} bin share/applications share/metainfo
       share/icons/hicolor/scalable/apps)
  foreach(size 48 64 128 256)
    install(FILES ${KOVA_PACKAGING_DIR}/icons/kova4937-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kova4937.png PERMISSIONS ${KOVA_MODE_DATA})
    list(APPEND kova_install_folders share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${KOVA_PACKAGING_DIR}/70-kova-scanner.rules DESTINATION share/kova4937
    PERMISSIONS ${KOVA_MODE_DATA})
  list(APPEND kova_install_folders share/kova4937)
endif()
if(TARGET Pixfold)
  set_target_properties(Pixfold PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS Pixfold LIBRARY DESTINATION ${KOVA_INSTALL_PROGRAM_DIR} PERMISSIONS ${KOVA_MODE_DATA})
  list(APPEND kova_install_folders ${KOVA_INSTALL_PROGRAM_DIR})
endif()
if(TARGET Portlume)
  set_target_properties(Portlume PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS Portlume LIBRARY DESTINATION ${KOVA_INSTALL_PROGRAM_DIR} PERMISSIONS ${KOVA_MODE_DATA})
  list(APPEND kova_install_folders ${KOVA_INSTALL_PROGRAM_DIR})
endif()
if(TARGET Dumpwise)
  set_target_properties(Dumpwise PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS Dumpwise RUNTIME DESTINATION ${KOVA_INSTALL_PROGRAM_DIR} PERMISSIONS ${KOVA_MODE_PROGRAM})
  install(FILES ${CMAKE_SOURCE_DIR}/data/Dumpwise.ini ${CMAKE_SOURCE_DIR}/data/Dumpwise.tbl
    DESTINATION ${KOVA_INSTALL_PROGRAM_DIR} PERMISSIONS ${KOVA_MODE_DATA})
  install(PROGRAMS ${KOVA_PACKAGING_DIR}/dumpwise DESTINATION bin PERMISSIONS ${KOVA_MODE_PROGRAM})
  list(APPEND kova_install_folders ${KOVA_INSTALL_PROGRAM_DIR} bin)
endif()

# Manual pages (their version filled in from the project's) and the
# package's change log, compressed as Debian keeps them; the copyright file.
# The change log's newest entry names the package's version (the package
# check compares them): a new version needs a new entry.
set(kova_gzipped)
if(TARGET KOVA4937)
  list(APPEND kova_gzipped kova4937.1)
endif()
if(TARGET Dumpwise)
  list(APPEND kova_gzipped dumpwise.1)
endif()
list(APPEND kova_gzipped changelog)
set(kova_manpages_gz)
set(kova_gzipped_out)
foreach(file ${kova_gzipped})
  configure_file(${KOVA_PACKAGING_DIR}/${file} ${CMAKE_BINARY_DIR}/doc/${file} @ONLY)
  if(file STREQUAL "changelog")
    set(out ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
  else()
    set(out ${CMAKE_BINARY_DIR}/doc/${file}.gz)
    list(APPEND kova_manpages_gz ${out})
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_BINARY_DIR}/doc/${file} ${out}
    DEPENDS ${CMAKE_BINARY_DIR}/doc/${file}
    VERBATIM)
  list(APPEND kova_gzipped_out ${out})
endforeach()
add_custom_target(kova_manpages ALL DEPENDS ${kova_gzipped_out})
if(kova_manpages_gz)
  install(FILES ${kova_manpages_gz} DESTINATION share/man/man1 PERMISSIONS ${KOVA_MODE_DATA})
  list(APPEND kova_install_folders share/man/man1)
endif()
install(FILES ${KOVA_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
  DESTINATION share/doc/kova4937 PERMISSIONS ${KOVA_MODE_DATA})
list(APPEND kova_install_folders share/doc/kova4937)

# The install's first step: cmake/InstallFolders.cmake with this build's
# folders.
list(REMOVE_DUPLICATES kova_install_folders)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kova_install_folders.cmake CONTENT [[
set(KOVA_INSTALL_FOLDERS "@kova_install_folders@")
set(KOVA_INSTALL_FOLDER_MODE "@KOVA_MODE_FOLDER@")
set(KOVA_INSTALL_FOLDER_RECORD "@CMAKE_BINARY_DIR@/install_folders.txt")
include("@CMAKE_SOURCE_DIR@/cmake/InstallFolders.cmake")
]] @ONLY)

# The Debian package, in Debian's own form: its version has a Debian revision
# (so the change log is changelog.Debian.gz), its Depends are the runtime
# packages of the shared libraries the programs link (dpkg-shlibdeps) and the
# Japanese font the program's default texts need. CPack would find the
# former itself, but would then also run ldconfig after installing and
# removing, for libraries that lie in the program folder where ldconfig never
# looks: cmake/DebPackage.cmake runs dpkg-shlibdeps over the staged tree
# instead, and the package has no maintainer scripts. It also adds the
# package's lintian overrides and sets the modes of the folders that cpack
# makes itself; cmake/DebArchiveModes.cmake, once the package is made, those
# of the package's own three parts. So the package is the same whatever the
# umask.
set(CPACK_PACKAGE_NAME kova4937)
set(CPACK_PACKAGE_VENDOR "Quirba Inc.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configure and test PRAX-4937/4938 handheld 2D-code scanners")
set(CPACK_PACKAGE_DESCRIPTION [[
KOVA4937 talks to one scanner over RS-232C, a USB virtual COM port, a TCP
client link, UDP or as a TCP server. It reads the scanner's settings, edits
them, writes them back or to a command file, runs macros, and shows the data
and images the scanner sends.

The package also holds the console converter dumpwise, which turns a status
dump into setting commands.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
# Like the maintainer's address, a stand-in under .invalid until the vendor
# names the product's page.
set(KOVA_PACKAGE_HOMEPAGE "https://quirba.invalid/kova4937" CACHE STRING "Homepage field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KOVA_PACKAGE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebPackage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebArchiveModes.cmake)
set(CPACK_KOVA_LINTIAN_OVERRIDES ${KOVA_PACKAGING_DIR}/lintian-overrides)
set(CPACK_KOVA_MODE_FOLDER ${KOVA_MODE_FOLDER})
set(CPACK_KOVA_MODE_DATA ${KOVA_MODE_DATA})
set(KOVA_PACKAGE_MAINTAINER "KOVA4937 developers <kova4937@quirba.invalid>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOVA_PACKAGE_MAINTAINER}")
include(CPack)
