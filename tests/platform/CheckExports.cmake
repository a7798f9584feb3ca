# Compares the defined dynamic symbols of LIBRARY with the names in EXPECTED
# (one per line). Run with cmake -P.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(actual "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; version nodes (type A) are not symbols, and the
  # standard library's own vague-linkage names (typeinfo and the like of std::
  # templates) come with any C++ library whatever its visibility.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^ ]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    set(name ${CMAKE_MATCH_2})
    if(NOT name MATCHES "^_Z(T[ISV]|Z?NK?)?St")
      list(APPEND actual ${name})
    endif()
  endif()
endforeach()
file(STRINGS ${EXPECTED} expected)
list(SORT actual)
list(SORT expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ\n  expected: ${expected}\n  actual:   ${actual}")
endif()
