# The first step of `cmake --install`, and of cpack's install into its
# staging folder (cmake/Install.cmake runs it with KOVA_INSTALL_FOLDERS, the
# folders relative to the prefix that the install puts files into,
# KOVA_INSTALL_FOLDER_MODE and KOVA_INSTALL_FOLDER_RECORD).
#
# CMake makes a missing folder by mkdir, whose mode the umask narrows. Here
# each of those folders is made first, with whichever of its parents are
# missing (DESTDIR and the prefix included), in KOVA_INSTALL_FOLDER_MODE
# whatever the umask. A folder that exists is left as it is.
#
# The folders made below the prefix are written to KOVA_INSTALL_FOLDER_RECORD
# (install_folders.txt in the build folder, beside CMake's
# install_manifest.txt), for scripts/uninstall.sh to remove once empty.
# Like the manifest, it names paths without DESTDIR; its first lines name the
# install's DESTDIR and prefix:
#   destdir=<DESTDIR, or nothing>
#   prefix=<prefix>
#   folder=<a folder the install made>   (one line each)
# A second install into the same DESTDIR and prefix keeps the folders that an
# earlier one made and that are still there. cpack's install into its
# staging folder (a DESTDIR under _CPack_Packages) leaves the file alone, so
# that it still names the folders of the last install of the build folder.

# cpack runs the install with no policies set; include() keeps this to the file.
cmake_policy(VERSION 3.25)

set(kova_destdir "$ENV{DESTDIR}")
# The prefix as the manifest's paths begin: no doubled or trailing slash
# ("" for the root folder).
string(REGEX REPLACE "/+" "/" kova_prefix "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" kova_prefix "${kova_prefix}")

# Makes each missing folder on the way from base to base/sub; appends those
# made, as paths below base, to the list named by out.
function(kova_make_folders base sub out)
  set(made ${${out}})
  string(REPLACE "/" ";" parts "${sub}")
  set(path "")
  foreach(part IN LISTS parts)
    if(part STREQUAL "")
      continue()
    endif()
    string(APPEND path "/${part}")
    if(NOT IS_DIRECTORY "${base}${path}")
      file(MAKE_DIRECTORY "${base}${path}")
      file(CHMOD "${base}${path}" PERMISSIONS ${KOVA_INSTALL_FOLDER_MODE})
      list(APPEND made "${path}")
    endif()
  endforeach()
  set(${out} "${made}" PARENT_SCOPE)
endfunction()

set(kova_made)
if(EXISTS "${KOVA_INSTALL_FOLDER_RECORD}")
  file(STRINGS "${KOVA_INSTALL_FOLDER_RECORD}" kova_lines)
  if("destdir=${kova_destdir}" IN_LIST kova_lines AND "prefix=${kova_prefix}" IN_LIST kova_lines)
    foreach(line IN LISTS kova_lines)
      if(line MATCHES "^folder=(.+)$")
        set(kova_folder "${CMAKE_MATCH_1}")
        if(IS_DIRECTORY "${kova_destdir}${kova_folder}")
          list(APPEND kova_made "${kova_folder}")
        endif()
      endif()
    endforeach()
  endif()
endif()

set(kova_above)
if(kova_destdir MATCHES "^/")
  kova_make_folders("" "${kova_destdir}" kova_above)
elseif(NOT kova_destdir STREQUAL "")
  kova_make_folders("." "${kova_destdir}" kova_above)
endif()
kova_make_folders("${kova_destdir}" "${kova_prefix}" kova_above)
foreach(folder IN LISTS KOVA_INSTALL_FOLDERS)
  set(kova_below)
  kova_make_folders("${kova_destdir}${kova_prefix}" "${folder}" kova_below)
  foreach(path IN LISTS kova_below)
    list(APPEND kova_made "${kova_prefix}${path}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES kova_made)

if(NOT kova_destdir MATCHES "/_CPack_Packages/")
  set(kova_record "destdir=${kova_destdir}\nprefix=${kova_prefix}\n")
  foreach(path IN LISTS kova_made)
    string(APPEND kova_record "folder=${path}\n")
  endforeach()
  file(WRITE "${KOVA_INSTALL_FOLDER_RECORD}" "${kova_record}")
endif()
