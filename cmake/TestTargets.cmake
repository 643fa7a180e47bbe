# How a test program joins the suite: its cases registered with ctest under their label, the
# shared precompiled headers, and a build target per label (tests-threaded, tests-gui, ...)
# so that a stage running only some labels (the ThreadSanitizer stage) builds only those.
#
#   torvan_discover_tests(<target> PROPERTIES LABELS "<label>" [other gtest_discover_tests options])

# The headers nearly every test parses: GoogleTest and the standard library; for the window's
# tests also Qt Widgets and Qt Test. Each set is compiled once per build, in a carrier program
# whose compile options match the tests that reuse it.
set(TORVAN_TEST_PCH
    <gtest/gtest.h> <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <sstream> <stdexcept> <string> <thread> <vector>)
file(WRITE ${CMAKE_BINARY_DIR}/torvan_pch_main.cpp "int main() { return 0; }\n")

add_executable(torvan_pch_plain EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/torvan_pch_main.cpp)
target_link_libraries(torvan_pch_plain PRIVATE GTest::gtest Threads::Threads)
target_precompile_headers(torvan_pch_plain PRIVATE ${TORVAN_TEST_PCH})

# The JSON library is the slowest header of all; only the tests that read state files and
# --json output link it, and only they load it.
find_package(nlohmann_json 3 REQUIRED)
add_executable(torvan_pch_json EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/torvan_pch_main.cpp)
target_link_libraries(torvan_pch_json PRIVATE GTest::gtest Threads::Threads
                                              nlohmann_json::nlohmann_json)
target_precompile_headers(torvan_pch_json PRIVATE ${TORVAN_TEST_PCH} <nlohmann/json.hpp>)

# Qt Test as the window's tests use it: its library and headers, without the two definitions
# it adds to every test (QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR, for QFINDTESTDATA,
# which no test uses). They name the test's folders by absolute path, so each test compiled
# differently in every clone (no compiler cache across checkouts) and in every folder (no
# shared precompiled header).
find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
add_library(torvan_qt_test INTERFACE)
target_link_libraries(torvan_qt_test INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
target_include_directories(torvan_qt_test
                           INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(torvan_qt_test INTERFACE QT_TESTLIB_LIB)

add_executable(torvan_pch_gui EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/torvan_pch_main.cpp)
target_link_libraries(torvan_pch_gui PRIVATE torvan_ui torvan_qt_test GTest::gtest
                                             nlohmann_json::nlohmann_json)
target_precompile_headers(
  torvan_pch_gui PRIVATE ${TORVAN_TEST_PCH} <nlohmann/json.hpp> <QApplication> <QComboBox> <QDir>
  <QLabel> <QLineEdit> <QPushButton> <QStackedWidget> <QTest> <QTreeWidget>)

function(torvan_discover_tests target)
  cmake_parse_arguments(_arg "" "" "PROPERTIES" ${ARGN})
  list(FIND _arg_PROPERTIES LABELS _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "${target}: every test program carries a label")
  endif()
  math(EXPR _at "${_at} + 1")
  list(GET _arg_PROPERTIES ${_at} _label)

  get_target_property(_libraries ${target} LINK_LIBRARIES)
  if("torvan_qt_test" IN_LIST _libraries)
    target_precompile_headers(${target} REUSE_FROM torvan_pch_gui)
  elseif("nlohmann_json::nlohmann_json" IN_LIST _libraries)
    target_precompile_headers(${target} REUSE_FROM torvan_pch_json)
  else()
    target_precompile_headers(${target} REUSE_FROM torvan_pch_plain)
  endif()

  if(NOT TARGET tests-${_label})
    add_custom_target(tests-${_label})
  endif()
  add_dependencies(tests-${_label} ${target})
  gtest_discover_tests(${target} ${ARGN})
endfunction()

# The programs the tests start, by their place inside the build folder (see
# testsupport::BuiltProgram): no absolute path of this clone is compiled into a test.
set(TORVAN_CLI_PATH_DEFINITION
    "TORVAN_CLI_PATH=testsupport::BuiltProgram(\"$<PATH:RELATIVE_PATH,$<TARGET_FILE:torvan>,${PROJECT_BINARY_DIR}>\")")
set(TORVAN_SIM_PATH_DEFINITION
    "TORVAN_SIM_PATH=testsupport::BuiltProgram(\"$<PATH:RELATIVE_PATH,$<TARGET_FILE:torvan-sim>,${PROJECT_BINARY_DIR}>\")")
