# One shared library per folder of the program, named kova_<folder>, linking
# what the folder may use (the folders below it) with target_link_libraries.
#
# A folder's headers are reachable only through its include root,
# <build>/include/<folder>, which holds <folder>/<header> links to the
# folder's own headers: "#include "terminal/frmTerm.h"" compiles only in a
# target that links kova_terminal, so an include against the floors fails
# the build. Headers under the folder's private/ subfolder are left out; the
# library itself and the tests reach them through kova_<folder>_private.
# The libraries link with --no-undefined, so a call upwards fails at link time
# (also under the sanitizers, whose run-time the libraries link as well; a
# fuzz build without them leaves the coverage calls to the fuzz programs and
# is the one build that cannot check).
#
# Each library exports only what other folders and the tests use: it is built
# with hidden visibility, and a class, function or variable used from outside
# is marked KOVA_EXPORT where it is declared (platform/Export.h). The
# library's own calls to its exported functions are bound when it is linked
# (-Bsymbolic-functions), not looked up by the dynamic loader at each start.
# Nothing interposes on the program's functions; the programs are
# position-independent, so a function's address is the library's in every
# folder.
function(kova_folder_library folder)
  cmake_parse_arguments(K "" "" "USES;EXCLUDE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/private/*.h)
  foreach(x ${K_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${x})
  endforeach()
  set(target kova_${folder})
  add_library(${target} SHARED ${sources})
  kova_unity(${target})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)

  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.inc)
  foreach(h ${headers})
    get_filename_component(n ${h} NAME)
    file(CREATE_LINK ${h} ${root}/${folder}/${n} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)

  add_library(${target}_private INTERFACE)
  if(IS_DIRECTORY ${dir}/private)
    set(proot ${CMAKE_BINARY_DIR}/private-include/${folder})
    file(REMOVE_RECURSE ${proot})
    file(MAKE_DIRECTORY ${proot}/${folder})
    file(CREATE_LINK ${dir}/private ${proot}/${folder}/private SYMBOLIC)
    target_include_directories(${target}_private INTERFACE ${proot})
    target_include_directories(${target} PRIVATE ${proot})
  endif()

  target_link_libraries(${target} PUBLIC ${K_USES})
  if(KOVA_SANITIZE OR NOT KOVA_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
