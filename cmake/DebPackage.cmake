# Run by cpack on the staged tree before it builds a package
# (CPACK_PRE_BUILD_SCRIPTS, cmake/Install.cmake). For the Debian package, what
# it holds beyond the installed tree:
#   - Depends: the runtime packages of the shared libraries that its ELF files
#     link, as dpkg-shlibdeps finds them, before the Depends given by hand.
#     CPack's own run of dpkg-shlibdeps would also add maintainer scripts that
#     call ldconfig, which the program's private libraries do not need;
#   - its lintian overrides (packaging/lintian-overrides, each with the reason),
#     rw-r--r-- whatever the mode of the checkout's file;
#   - every folder rwxr-xr-x whatever the umask: cpack makes the folders of
#     the prefix (usr/) itself by mkdir, which the umask narrows.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(kova_root "${CPACK_TEMPORARY_DIRECTORY}")
file(MAKE_DIRECTORY "${kova_root}/usr/share/lintian/overrides")
file(COPY_FILE "${CPACK_KOVA_LINTIAN_OVERRIDES}" "${kova_root}/usr/share/lintian/overrides/kova4937")
file(CHMOD "${kova_root}/usr/share/lintian/overrides/kova4937" PERMISSIONS ${CPACK_KOVA_MODE_DATA})
file(GLOB_RECURSE kova_entries LIST_DIRECTORIES true "${kova_root}/*")
set(kova_folders)
foreach(entry ${kova_entries})
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    list(APPEND kova_folders "${entry}")
  endif()
endforeach()
file(CHMOD ${kova_folders} PERMISSIONS ${CPACK_KOVA_MODE_FOLDER})
file(GLOB_RECURSE kova_files LIST_DIRECTORIES false RELATIVE "${kova_root}" "${kova_root}/*")
set(kova_elf_files)
foreach(f ${kova_files})
  if(NOT IS_SYMLINK "${kova_root}/${f}")
    file(READ "${kova_root}/${f}" kova_magic LIMIT 4 HEX)
    if(kova_magic STREQUAL "7f454c46")
      list(APPEND kova_elf_files "${f}")
    endif()
  endif()
endforeach()
if(NOT kova_elf_files)
  return()
endif()

# dpkg-shlibdeps wants a control file, and a DEBIAN folder to know the
# package's own files (the libraries that $ORIGIN finds) as the package's.
file(WRITE "${kova_root}/debian/control" "")
file(MAKE_DIRECTORY "${kova_root}/DEBIAN")
execute_process(
  COMMAND dpkg-shlibdeps --ignore-missing-info -O ${kova_elf_files}
  WORKING_DIRECTORY "${kova_root}"
  OUTPUT_VARIABLE kova_shlibdeps OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE kova_shlibdeps_error
  RESULT_VARIABLE kova_status)
file(REMOVE_RECURSE "${kova_root}/debian" "${kova_root}/DEBIAN")
if(NOT kova_status EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${kova_shlibdeps_error}")
endif()
string(REGEX REPLACE "^.*Depends=" "" kova_shlibdeps "${kova_shlibdeps}")
if(kova_shlibdeps)
  if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${kova_shlibdeps}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${kova_shlibdeps}")
  endif()
endif()
