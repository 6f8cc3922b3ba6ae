# Run by cpack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS,
# cmake/Install.cmake). A .deb is an ar archive of three parts (debian-binary,
# control.tar.gz, data.tar.gz) whose headers carry the modes that cpack's
# files for them got from the umask: rw------- under umask 077. dpkg reads no
# mode there, but the package is to be the same whatever the umask: each
# part's header gets rw-r--r--, as dpkg-deb writes it.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(READ "${deb}" kova_magic LIMIT 8 HEX)
  if(NOT kova_magic STREQUAL "213c617263683e0a") # "!<arch>\n"
    message(FATAL_ERROR "${deb} is no ar archive")
  endif()
  file(SIZE "${deb}" kova_size)
  set(kova_offset 8)
  while(kova_offset LESS kova_size)
    # A part's header: name (16 bytes), date (12), owner (6), group (6),
    # mode (8, octal), size (10, decimal), "`\n"; the part follows, padded to
    # an even length.
    file(READ "${deb}" kova_header OFFSET ${kova_offset} LIMIT 60)
    string(LENGTH "${kova_header}" kova_length)
    if(kova_length EQUAL 60)
      string(SUBSTRING "${kova_header}" 40 20 kova_tail)
    else()
      set(kova_tail "")
    endif()
    if(NOT kova_tail MATCHES "^[0-7]+ *[0-9]+ *`\n$")
      message(FATAL_ERROR "${deb}: no ar header at byte ${kova_offset}")
    endif()
    string(SUBSTRING "${kova_header}" 48 10 kova_part_size)
    string(STRIP "${kova_part_size}" kova_part_size)
    math(EXPR kova_mode_at "${kova_offset} + 40")
    execute_process(
      COMMAND sh -c "printf '%-8s' 100644 | dd of=\"$0\" bs=1 seek=\"$1\" conv=notrunc status=none"
              "${deb}" ${kova_mode_at}
      RESULT_VARIABLE kova_status)
    if(NOT kova_status EQUAL 0)
      message(FATAL_ERROR "${deb}: cannot set the mode of the part at byte ${kova_offset}")
    endif()
    math(EXPR kova_offset "${kova_offset} + 60 + ${kova_part_size} + ${kova_part_size} % 2")
  endwhile()
endforeach()
