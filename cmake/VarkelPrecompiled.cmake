# Precompiled headers for the targets that spend most of their compile time
# parsing the same headers: Qt's in the programs and their tests, GoogleTest's
# in every test. Each set is compiled once, in a small host target, and
# reused by every target that asks for it; gcc takes a set built under other
# -D options as long as those macros do not appear in its headers, and
# -Winvalid-pch (an error under VARKEL_WERROR) says when it cannot.
# clang is strict about command-line macros, so its trees parse as before.
option(VARKEL_PCH "Use precompiled headers (gcc)" ON)

set(VARKEL_PCH_STD <algorithm> <chrono> <cstdint> <cstring> <functional> <memory> <string> <thread> <vector>)
set(VARKEL_PCH_QT <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout>
                  <QLabel> <QLineEdit> <QMessageBox> <QPushButton> <QRadioButton> <QString> <QTimer>
                  <QTreeWidget> <QVBoxLayout>)

# varkel_precompile(target set): `target` reuses the set `qt` (the programs),
# `qt_test` (the tests that link Qt Test) or `gtest` (the other tests).
function(varkel_precompile target set)
  if(NOT VARKEL_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(host varkel_pch_${set})
  if(NOT TARGET ${host})
    if(set STREQUAL "qt")
      set(headers ${VARKEL_PCH_STD} ${VARKEL_PCH_QT})
      set(libs Qt6::Widgets)
    elseif(set STREQUAL "qt_test")
      # No GoogleTest here: its headers depend on GTEST_HAS_PTHREAD, which
      # only the programs linking it define.
      set(headers ${VARKEL_PCH_STD} ${VARKEL_PCH_QT} <QTest>)
      set(libs Qt6::Widgets Qt6::Test)
    elseif(set STREQUAL "gtest")
      set(headers ${VARKEL_PCH_STD} <gtest/gtest.h>)
      set(libs GTest::gtest)
    else()
      message(FATAL_ERROR "varkel_precompile: no header set named ${set}")
    endif()
    # One header holding the set for C++; a C source of a target (a header
    # checked as C) gets it empty.
    list(TRANSFORM headers PREPEND "#include ")
    list(JOIN headers "\n" includes)
    set(pch ${CMAKE_BINARY_DIR}/pch/${host})
    file(CONFIGURE OUTPUT ${pch}.h CONTENT "#ifdef __cplusplus\n${includes}\n#endif\n")
    # The host is of the users' kind, since gcc takes a set only under the
    # same -fPIC or -fPIE: a library for the programs' window libraries, a
    # program for the tests.
    file(CONFIGURE OUTPUT ${pch}.c CONTENT "/* Hosts the ${set} headers. */\n")
    if(set STREQUAL "qt")
      file(CONFIGURE OUTPUT ${pch}.cpp CONTENT "// Hosts the ${set} headers.\n")
      add_library(${host} STATIC EXCLUDE_FROM_ALL ${pch}.cpp ${pch}.c)
    else()
      file(CONFIGURE OUTPUT ${pch}.cpp CONTENT "// Hosts the ${set} headers.\nint main() { return 0; }\n")
      add_executable(${host} EXCLUDE_FROM_ALL ${pch}.cpp ${pch}.c)
    endif()
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${host} PRIVATE ${libs})
    target_precompile_headers(${host} PRIVATE ${pch}.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
