# Debian's build flags, and the build's folders kept out of what it makes.
#
# Hardening: the compiler and linker flags that dpkg-buildflags gives a
# Debian package build with DEB_BUILD_MAINT_OPTIONS=hardening=+all (stack
# protector, _FORTIFY_SOURCE, format checks, read-only relocations bound at
# start; the compiler makes position-independent executables by itself), for
# every build, so cmake --install and the Debian package get them alike. The
# optimisation and debug levels stay the build type's. A DEB_BUILD_MAINT_OPTIONS
# of the caller's environment comes after ours and wins. (Test code, built
# without optimisation, gets no checks from _FORTIFY_SOURCE: glibc leaves them
# out there.) Not under the sanitizers or the fuzzer: they build nothing that
# ships, and _FORTIFY_SOURCE's own checks of memcpy and the like would stand
# in front of AddressSanitizer's.
#
# Reproducible: the source folder becomes "." and the build folder "build"
# in debug information and __FILE__ (-ffile-prefix-map), so two builds from
# different folders make the same files, and with one SOURCE_DATE_EPOCH the
# same package. The program and its libraries are linked with their final
# library search path (cmake/Install.cmake), so installing rewrites nothing.
option(KOVA_HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)" ON)

if(KOVA_HARDENING AND NOT KOVA_SANITIZE AND NOT KOVA_FUZZ)
  find_program(KOVA_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT KOVA_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "The hardening flags come from dpkg-buildflags (package dpkg-dev): "
                        "install it, or configure with -DKOVA_HARDENING=OFF")
  endif()
  # One of dpkg-buildflags' variables as a list, without what this file or
  # the build type decides.
  function(kova_dpkg_buildflags name out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
              ${KOVA_DPKG_BUILDFLAGS} --get ${name}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O)|^-f(file|debug|macro)-prefix-map=")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  kova_dpkg_buildflags(CPPFLAGS kova_cppflags)
  kova_dpkg_buildflags(CFLAGS kova_cflags)
  kova_dpkg_buildflags(CXXFLAGS kova_cxxflags)
  kova_dpkg_buildflags(LDFLAGS kova_ldflags)
  foreach(flag ${kova_cflags})
    add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
  endforeach()
  foreach(flag ${kova_cxxflags})
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
  endforeach()
  add_compile_options(${kova_cppflags})
  add_link_options(${kova_ldflags})
endif()

# The build folder last: it may lie inside the source folder, and the last
# map that fits a path is the one used.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
