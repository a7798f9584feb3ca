# varkel_install_pkgconfig(name DESCRIPTION text [REQUIRES pkg...] [REQUIRES_PRIVATE pkg...])
# installs <name>.pc for the shared library <name>. REQUIRES names the kit
# libraries whose headers the library's header includes; REQUIRES_PRIVATE the
# kit libraries it links to. The file locates the prefix from its own folder,
# so an installed tree still works after it has been moved or installed with
# `cmake --install --prefix`.
set(VARKEL_PC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/varkel.pc.in)

function(varkel_install_pkgconfig name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "REQUIRES;REQUIRES_PRIVATE")
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(IS_ABSOLUTE "${pcdir}")
    set(VARKEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up "/prefix/${pcdir}" "/prefix")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(VARKEL_PC_PREFIX "\${pcfiledir}/${up}")
  endif()
  foreach(kind LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
      set(VARKEL_PC_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
      set(VARKEL_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
  endforeach()
  set(VARKEL_PC_NAME ${name})
  set(VARKEL_PC_DESCRIPTION "${arg_DESCRIPTION}")
  list(JOIN arg_REQUIRES " " VARKEL_PC_REQUIRES)
  list(JOIN arg_REQUIRES_PRIVATE " " VARKEL_PC_REQUIRES_PRIVATE)
  configure_file(${VARKEL_PC_TEMPLATE} ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${pcdir})
endfunction()
