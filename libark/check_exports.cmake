# Compares three lists of libark.so's entry points: the functions declared LIBARK_EXPORT in the
# header, the names of the version script and the functions the built library exports
# (nm -D --defined-only). Run by ctest with -DHEADER= -DVERSION_SCRIPT= -DLIBRARY= -DNM=.
cmake_minimum_required(VERSION 3.18)
file(READ ${HEADER} header)
string(REGEX MATCHALL "\nLIBARK_EXPORT[^;(]*[ *]([A-Za-z_][A-Za-z0-9_]*)[ ]*\\(" declarations "${header}")
set(declared)
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".*[ *]([A-Za-z_][A-Za-z0-9_]*)[ ]*\\($" "\\1" name "${declaration}")
  list(APPEND declared ${name})
endforeach()
list(REMOVE_DUPLICATES declared)
list(SORT declared)

file(READ ${VERSION_SCRIPT} script)
string(REGEX REPLACE "/\\*.*\\*/" "" script "${script}")
string(REGEX MATCH "global:([^}]*)local:" global_part "${script}")
string(REPLACE ";" " " global_names "${CMAKE_MATCH_1}")
separate_arguments(listed UNIX_COMMAND "${global_names}")
list(SORT listed)

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[0-9a-fA-F]+ [A-Za-z] [^\n]+" lines "${symbols}")
set(exported)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]+ [A-Za-z] " "" name "${line}")
  string(REGEX REPLACE "@.*$" "" name "${name}")
  # The version node itself is listed as an absolute symbol.
  if(NOT name MATCHES "^LIBARK_[0-9]+$")
    list(APPEND exported ${name})
  endif()
endforeach()
list(SORT exported)

set(failed FALSE)
if(NOT declared STREQUAL listed)
  message(SEND_ERROR "libark.h declares LIBARK_EXPORT: ${declared}\n"
                     "libark.map exports:             ${listed}\n"
                     "Name every LIBARK_EXPORT function in libark/libark.map.")
  set(failed TRUE)
endif()
if(NOT declared STREQUAL exported)
  message(SEND_ERROR "libark.h declares LIBARK_EXPORT: ${declared}\n"
                     "libark.so exports:               ${exported}")
  set(failed TRUE)
endif()
if(NOT failed)
  message(STATUS "libark.so exports exactly: ${exported}")
endif()
