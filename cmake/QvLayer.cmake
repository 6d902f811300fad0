# The JSON library and the standard headers every source includes dominate compile time; build them
# once per target.
function(qv_precompile name)
  target_precompile_headers(${name} PRIVATE <nlohmann/json.hpp> <string> <vector> <optional> <map>
                            <functional> <memory> <cstdint>)
endfunction()

# The widget headers most screens and widget tests include, on top of the layers' set.
function(qv_precompile_widgets name)
  target_precompile_headers(${name} PRIVATE <QWidget> <QString> <QLabel> <QLineEdit> <QPushButton>
                            <QToolButton> <QVBoxLayout> <QHBoxLayout> <QDialog> <QStyle> <QTimer>
                            <QFrame> <QScrollArea> <QStackedWidget> <QComboBox> <QDateTime>
                            <QtConcurrent/QtConcurrentRun> <QFutureWatcher>)
endfunction()

# One static library per layer, made of every source in the layer's folder, so that adding a class
# never means editing a build file.
function(qv_layer_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    qv_precompile(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
  endif()
endfunction()

function(qv_link name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# One GoogleTest executable per layer, made of every test source in the folder; registered with
# CTest test by test. Its main() (tests/support/TestMain.cpp) pins the time zone, so the binaries
# pass however they are started. CTest stops each test after five minutes: one left waiting, say on
# a modal dialog nobody closes, then fails instead of holding the run for CTest's own 25. The
# slowest tests (the server's floods and near-limit pushes, a report tie-out) take up to about a
# minute under the sanitizers on a busy machine. With CPUS n, each test runs on n CPUs only
# (scripts/on-cpus.sh), as on a small machine.
function(qv_layer_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "CPUS" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock qv_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  qv_precompile(${name})
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  if(arg_CPUS)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/on-cpus.sh;${arg_CPUS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${name} TIMEOUT 300)
endfunction()
