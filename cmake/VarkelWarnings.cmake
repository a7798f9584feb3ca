# Compiler flags shared by every target of the kit.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers
                    $<$<OR:$<COMPILE_LANG_AND_ID:C,GNU>,$<COMPILE_LANG_AND_ID:CXX,GNU>>:-Wshadow=local>
                    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
if(VARKEL_WERROR)
  add_compile_options(-Werror)
endif()
if(VARKEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VARKEL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# A library must not leave symbols unresolved. clang links a sanitizer's
# runtime into programs only, and a sanitized library takes the runtime's
# symbols from the program that loads it (gcc links its shared runtime into
# both): the check is left to the other builds there.
if(NOT ((VARKEL_SANITIZE OR VARKEL_TSAN) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
  add_link_options(LINKER:--no-undefined)
endif()

# varkel_add_library(name [sources...]): a shared library with hidden visibility
# and the export macro <NAME>_BUILD defined while it is compiled.
function(varkel_add_library name)
  add_library(${name} SHARED ${ARGN})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_BUILD)
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
