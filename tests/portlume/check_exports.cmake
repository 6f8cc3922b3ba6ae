# Fails unless the library's dynamic symbol table defines exactly one symbol,
# Portlume. Run with -DNM=<nm> -DLIB=<library>.
execute_process(COMMAND ${NM} -D --defined-only ${LIB}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(names)
foreach(line ${lines})
  string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
  list(APPEND names ${name})
endforeach()
if(NOT names STREQUAL "Portlume")
  message(FATAL_ERROR "exports of ${LIB}: '${names}', expected only 'Portlume'")
endif()
message(STATUS "only Portlume is exported")
