# Shared helpers for the module CMakeLists files.

# korvane_warnings(target): the project's warning level.
function(korvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# korvane_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [QT])
# One GoogleTest executable; each test case becomes a ctest test carrying LABELS.
# Label `slow` marks tests that measure real time: they run alone.
# QT sets the offscreen platform so the tests need no display.
function(korvane_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  korvane_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # The fuzz build defines the tests (their folders refer to them) but
  # neither builds nor runs them: it runs the fuzz targets alone.
  if(KORVANE_FUZZ)
    return()
  endif()
  set(env "KORVANE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_LABELS)
    set(T_LABELS fast)
  endif()
  # gtest_discover_tests cannot carry list-valued properties (a second label
  # or environment entry would be read as a property name), so the labels and
  # environment are set by a script that ctest runs after the discovered list.
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_LIST ${T_NAME}_TESTS PROPERTIES TIMEOUT 300)
  # Tests that measure real time run alone, so other tests' load does not
  # stretch what they measure.
  set(serial FALSE)
  if("slow" IN_LIST T_LABELS)
    set(serial TRUE)
  endif()
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${props}
    "if(DEFINED ${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\" ENVIRONMENT \"${env}\" RUN_SERIAL ${serial})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()

# korvane_page_plugin(NAME name SOURCES ... [LIBS ...])
# A page plug-in: a shared library placed in the program folder's Driver/.
function(korvane_page_plugin)
  cmake_parse_arguments(P "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${P_NAME} MODULE ${P_SOURCES})
  korvane_warnings(${P_NAME})
  target_link_libraries(${P_NAME} PRIVATE ${P_LIBS})
  set_target_properties(${P_NAME} PROPERTIES
    PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KORVANE_DRIVER_DIR})
endfunction()
