# Compares a shared library's defined dynamic symbols with an expected list
# (one name per line; '#' lines and blank lines ignored).
#   cmake -DLIB=path -DEXPECTED=file -P CheckExports.cmake
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(actual "")
foreach(line IN LISTS lines)
  # Version nodes (type A) are not symbols. Every other name counts, the
  # standard library's vague-linkage ones (typeinfo of std:: types) too: a
  # library's version script keeps them inside.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^ ]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    list(APPEND actual ${CMAKE_MATCH_2})
  endif()
endforeach()
list(SORT actual)
file(STRINGS ${EXPECTED} expected)
list(FILTER expected EXCLUDE REGEX "^#|^$")
list(SORT expected)
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
set(extra ${actual})
list(REMOVE_ITEM extra ${expected})
if(missing OR extra)
  message(FATAL_ERROR "export mismatch in ${LIB}\n missing: ${missing}\n unexpected: ${extra}")
endif()
list(LENGTH actual n)
message(STATUS "${n} exports as expected")
