# Shared helpers for the module CMakeLists files.

# korvane_warnings(target): the project's warning level.
function(korvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Test programs are built for a short build more than for a fast run: their
# own code gets line tables only (enough for a stack trace) and no
# optimisation (they wait on the simulated line, not on their own code); the
# code under test keeps the build's flags.  Their common headers (GoogleTest, the standard library) are parsed
# once per build into one precompiled header that every test program reuses,
# so all of them share exactly these flags (position-independent code as
# Qt's users need it, whether a test links Qt or not).
set(KORVANE_TEST_COMPILE_OPTIONS -g1 -fPIC -O0)
# UndefinedBehaviorSanitizer checks the program's code, not the tests' own:
# its checks, inlined at every step of every assertion, doubled the test
# programs' compile time.  AddressSanitizer stays on in them.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
  list(APPEND KORVANE_TEST_COMPILE_OPTIONS -fno-sanitize=undefined)
endif()
# Nor do they need the fuzzers' coverage instrumentation: only the readers
# the fuzz targets drive are fuzzed.
if(CMAKE_CXX_FLAGS MATCHES "fuzzer-no-link")
  list(APPEND KORVANE_TEST_COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
endif()

# Page kinds' frames and test programs compile as unity builds: a handful of
# files at a time in one translation unit, so the framework's and Qt's
# headers are parsed once per batch instead of once per file.  Names at file
# scope must therefore be unique within a target (or live in a header).
option(KORVANE_UNITY "Compile page frames and test programs as unity builds" ON)
function(korvane_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${KORVANE_UNITY})
endfunction()

function(korvane_test_flags target)
  korvane_warnings(${target})
  korvane_unity(${target})
  target_compile_options(${target} PRIVATE ${KORVANE_TEST_COMPILE_OPTIONS})
  # platform/ui/test_tools.h: a modal window left open fails the test.
  target_compile_definitions(${target} PRIVATE KORVANE_GTEST)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
endfunction()

add_executable(korvane_test_pch EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/test_pch_main.cpp)
korvane_test_flags(korvane_test_pch)
target_precompile_headers(korvane_test_pch PRIVATE
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <sstream> <string> <string_view>
  <thread> <vector>)

# korvane_test_support(NAME name SOURCES ... [LIBS ...]): fixtures that the
# test programs of several folders share, compiled once as a static library
# with the tests' flags and precompiled header; its folder is on the users'
# include path.
function(korvane_test_support)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${T_NAME} STATIC EXCLUDE_FROM_ALL ${T_SOURCES})
  korvane_test_flags(${T_NAME})
  target_precompile_headers(${T_NAME} REUSE_FROM korvane_test_pch)
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS})
  target_include_directories(${T_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Which tests a build registers and makes (KORVANE_TESTS): each test runs in
# the build where it finds the most, once.
#   all        every test (a developer's own build)
#   release    the walks on the X display and the tests that measure real
#              time: both need the program at its real speed
#   sanitizer  every other test, under AddressSanitizer + UBSan, which finds
#              in them all the release build would and more
#   threads    the tests labelled `threads` (ThreadSanitizer)
set(KORVANE_TESTS all CACHE STRING "Tests this build makes and runs: all, release, sanitizer or threads")
set_property(CACHE KORVANE_TESTS PROPERTY STRINGS all release sanitizer threads)

# korvane_test_runs_here(LABELS var): var is TRUE when a test with these
# labels belongs to this build's set.
function(korvane_test_runs_here labels var)
  set(timed FALSE)
  if("display" IN_LIST labels OR "slow" IN_LIST labels)
    set(timed TRUE)
  endif()
  if(KORVANE_TESTS STREQUAL "release")
    set(here ${timed})
  elseif(KORVANE_TESTS STREQUAL "sanitizer")
    set(here TRUE)
    if(timed)
      set(here FALSE)
    endif()
  elseif(KORVANE_TESTS STREQUAL "threads")
    set(here FALSE)
    if("threads" IN_LIST labels)
      set(here TRUE)
    endif()
  else()
    set(here TRUE)
  endif()
  set(${var} ${here} PARENT_SCOPE)
endfunction()

# Every test program this build runs, and what else the test command needs
# built (target korvane_tests); the program alone is target all.
add_custom_target(korvane_tests)
function(korvane_add_to_tests)
  add_dependencies(korvane_tests ${ARGN})
endfunction()

# korvane_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [QT] [THREADS_FILTER filter])
# One GoogleTest executable; each test case becomes a ctest test carrying LABELS.
# Label `slow` marks tests that measure real time: they run alone.
# QT sets the offscreen platform so the tests need no display.
# THREADS_FILTER (a gtest filter) picks the cases the ThreadSanitizer build runs.
# A test program is made only when the test command asks for it (target
# korvane_tests), never by the program's own build.
function(korvane_test)
  cmake_parse_arguments(T "QT" "NAME;THREADS_FILTER" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} EXCLUDE_FROM_ALL ${T_SOURCES})
  korvane_test_flags(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  target_precompile_headers(${T_NAME} REUSE_FROM korvane_test_pch)
  if(NOT T_LABELS)
    set(T_LABELS fast)
  endif()
  # A test of another build's set is defined, as its folder refers to it,
  # and left unmade.
  korvane_test_runs_here("${T_LABELS}" here)
  if(NOT here)
    return()
  endif()
  korvane_add_to_tests(${T_NAME})
  # The fault log goes under the build, not into the user's folder.
  set(env "KORVANE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output" "XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-output/state")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # gtest_discover_tests cannot carry list-valued properties (a second label
  # or environment entry would be read as a property name), so the labels and
  # environment are set by a script that ctest runs after the discovered list.
  set(filter "")
  if(T_THREADS_FILTER AND KORVANE_TESTS STREQUAL "threads")
    set(filter TEST_FILTER ${T_THREADS_FILTER})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_LIST ${T_NAME}_TESTS PROPERTIES TIMEOUT 300 ${filter})
  # Tests that measure real time run alone, so other tests' load does not
  # stretch what they measure.
  set(serial FALSE)
  if("slow" IN_LIST T_LABELS)
    set(serial TRUE)
  endif()
  # Most tests wait on the simulated line far more than they compute, so
  # the test command runs several per processor.  A walk on the X display
  # (a program, its X server and the harness) waits on a line at its real
  # speed too, using a seventh of a processor; it counts for two.
  set(processors 1)
  if("display" IN_LIST T_LABELS)
    set(processors 2)
  endif()
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${props}
    "if(DEFINED ${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\" ENVIRONMENT \"${env}\" RUN_SERIAL ${serial} PROCESSORS ${processors})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()

# korvane_page_test(NAME name SOURCES ... PLUGINS ... [FIXTURE target] [LIBS ...]
#                   [INCLUDES ...] [DEFINITIONS ...] [LABELS ...] [NO_EXPORTS])
# A page kind's page tests (called from <kind>/tests/): the kind's built
# plug-ins (PLUGINS, made before the tests) loaded by the real page host,
# their dialogs on real windows, against simulated instruments on
# pseudo-terminals, through the page fixture of tests/support (FIXTURE names
# another, such as pagehost_fixture).  The kind's include/ is on the include
# path, with INCLUDES; the tests are told the built Driver/
# (BASICSET_DRIVER_DIR), the shipped runtime files (KORVANE_RUNTIME_DIR) and
# where their screenshots go (TEST_OUTPUT_DIR), with DEFINITIONS; they build
# no probe page (PAGEHOST_PROBE_PAGE empty).  The test program exports its
# symbols to the plug-ins it loads unless NO_EXPORTS: a program that exports
# nothing, as the real one, shows a plug-in that could not unload.
# LABELS as korvane_test's (fast by default); the tests run offscreen.
function(korvane_page_test)
  cmake_parse_arguments(T "NO_EXPORTS" "NAME;FIXTURE" "SOURCES;PLUGINS;LIBS;INCLUDES;DEFINITIONS;LABELS" ${ARGN})
  if(NOT T_FIXTURE)
    set(T_FIXTURE page_fixture)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS fast)
  endif()
  korvane_test(NAME ${T_NAME}
    SOURCES ${T_SOURCES}
    LIBS ${T_FIXTURE} korvane_host korvane_sim korvane_ui ${T_LIBS} ${CMAKE_DL_LIBS}
    LABELS ${T_LABELS} QT)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../include ${T_INCLUDES})
  if(NOT T_NO_EXPORTS)
    set_target_properties(${T_NAME} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  add_dependencies(${T_NAME} ${T_PLUGINS})
  target_compile_definitions(${T_NAME} PRIVATE
    BASICSET_DRIVER_DIR="${KORVANE_DRIVER_DIR}" KORVANE_RUNTIME_DIR="${CMAKE_SOURCE_DIR}/runtime"
    PAGEHOST_PROBE_PAGE="" TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output" ${T_DEFINITIONS})
endfunction()

# The standard library headers the program's own libraries use most, parsed
# once per build into a precompiled header that the libraries with the
# plug-ins' flags (position-independent, hidden visibility) reuse.
set(KORVANE_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstdint> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <span> <sstream> <string> <string_view>
  <thread> <vector>)
add_library(korvane_std_pch STATIC EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/pch_owner.cpp)
korvane_warnings(korvane_std_pch)
target_precompile_headers(korvane_std_pch PRIVATE ${KORVANE_STD_PCH_HEADERS})

function(korvane_use_std_pch target)
  target_precompile_headers(${target} REUSE_FROM korvane_std_pch)
endfunction()

# korvane_page_pch(): the precompiled header of the page code (frames and
# plug-ins): the standard library and the page framework's most used
# headers, parsed once per build.  With it a thin plug-in compiles in a
# third of the time, a frame's file in two thirds.  Every user has the same
# flags (position-independent, hidden visibility, the warnings), so one
# header serves them all.
function(korvane_page_pch)
  add_library(korvane_page_pch STATIC EXCLUDE_FROM_ALL ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pch_owner.cpp)
  korvane_warnings(korvane_page_pch)
  target_link_libraries(korvane_page_pch PRIVATE korvane_common)
  if(KORVANE_TREE_PCH_LAUNCHER)
    set_target_properties(korvane_page_pch PROPERTIES CXX_COMPILER_LAUNCHER "${KORVANE_TREE_PCH_LAUNCHER}")
  endif()
  target_precompile_headers(korvane_page_pch PRIVATE ${KORVANE_STD_PCH_HEADERS}
    <common/page_dlg.h> <common/host_link.h> <common/device_data.h> <common/page_module.h>
    <common/page_ui.h> <common/shared_decoders.h> <platform/ui/msgbox.h> <platform/ui/gdi.h>
    <platform/ui/dialog.h> <platform/ui/controls.h>)
endfunction()

function(korvane_use_page_pch target)
  if(TARGET korvane_page_pch)
    target_precompile_headers(${target} REUSE_FROM korvane_page_pch)
  endif()
endfunction()

# korvane_export_only(target SYMBOLS ...)
# A loadable module exports exactly the named C entry points and nothing else.
# Hidden visibility alone is not enough: the standard library's headers give
# their template instances, type information and inline variables default
# visibility, and an inline variable (std::piecewise_construct, a static in an
# inline function) becomes a GNU unique symbol, which makes the loader keep
# the library until the process ends.  A linker version script turns every
# other symbol local, so a freed module really goes, with its static data.
function(korvane_export_only target)
  cmake_parse_arguments(E "" "" "SYMBOLS" ${ARGN})
  list(JOIN E_SYMBOLS "; " exported)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global: ${exported};\n  local: *;\n};\n")
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}" "LINKER:--no-undefined-version")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# korvane_ship(target FOLDER folder): the target belongs to the program folder
# as it ships: it is built into `folder` (relative to the program folder; "."
# for the folder itself) and installed there, and it finds the shared
# libraries of the folder's lib/ through a run path relative to itself
# ($ORIGIN), never through the build tree: a copied or installed folder runs
# the libraries it carries, and runs at all once the build tree is gone.
# Built with that run path already (nothing is rewritten at install), so the
# built folder is the one that ships.  Tests keep their build-tree run paths.
set(KORVANE_LIBRARY_FOLDER lib)
function(korvane_ship target)
  cmake_parse_arguments(S "" "FOLDER" "" ${ARGN})
  set(dir ${KORVANE_PROGRAM_DIR})
  if(NOT S_FOLDER STREQUAL ".")
    string(APPEND dir "/${S_FOLDER}")
  endif()
  file(RELATIVE_PATH to_libraries ${dir} ${KORVANE_PROGRAM_DIR}/${KORVANE_LIBRARY_FOLDER})
  set(run_path "$ORIGIN")
  if(to_libraries)
    string(APPEND run_path "/${to_libraries}")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(output RUNTIME_OUTPUT_DIRECTORY)
    set(kind RUNTIME)
  else()
    set(output LIBRARY_OUTPUT_DIRECTORY)
    set(kind LIBRARY)
  endif()
  set_target_properties(${target} PROPERTIES ${output} ${dir}
    BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${run_path}")
  install(TARGETS ${target} ${kind} DESTINATION ${S_FOLDER})
endfunction()

# The entry points of a page plug-in and of a device menu library.
set(KORVANE_PAGE_EXPORTS DLLFuncControl SetExeFuncPointer)
set(KORVANE_MENU_LIBRARY_EXPORTS GetHartHandle GetMainDlgPoint GetLanguage GetListButtonNumber GetBtnName
    GetSubBtnState GetSubBtnName SetBtnDown TerminalDll DLLFuncControl SetExeFuncPointer)

# korvane_page_plugin(NAME name SOURCES ... [LIBS ...])
# A page plug-in: a shared library placed in the program folder's Driver/,
# exporting its two entry points only.
function(korvane_page_plugin)
  cmake_parse_arguments(P "" "NAME" "SOURCES;LIBS" ${ARGN})
  korvane_driver_module(${P_NAME} SOURCES ${P_SOURCES} LIBS ${P_LIBS} EXPORTS ${KORVANE_PAGE_EXPORTS})
endfunction()

# korvane_menu_library(NAME name SOURCES ... [LIBS ...])
# A device menu library: placed in Driver/00000000/, where the host loads the
# libraries device.link names, exporting its nine menu functions, the
# control entry the host tells a page switch through and the framework's
# SetExeFuncPointer the host hands its entry point through, nothing else.
function(korvane_menu_library)
  cmake_parse_arguments(P "" "NAME" "SOURCES;LIBS" ${ARGN})
  korvane_driver_module(${P_NAME} SOURCES ${P_SOURCES} LIBS ${P_LIBS} EXPORTS ${KORVANE_MENU_LIBRARY_EXPORTS}
    FOLDER Driver/00000000)
endfunction()

function(korvane_driver_module name)
  cmake_parse_arguments(P "" "FOLDER" "SOURCES;LIBS;EXPORTS" ${ARGN})
  if(NOT P_FOLDER)
    set(P_FOLDER Driver)
  endif()
  add_library(${name} MODULE ${P_SOURCES})
  korvane_warnings(${name})
  korvane_use_page_pch(${name})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  korvane_export_only(${name} SYMBOLS ${P_EXPORTS})
  set_target_properties(${name} PROPERTIES PREFIX "")
  korvane_ship(${name} FOLDER ${P_FOLDER})
  set_property(GLOBAL APPEND PROPERTY KORVANE_DRIVER_MODULES ${name})
endfunction()

# korvane_module_resources(name BASE dir FILES ...)
# A plug-in's numbered images as an object library `name` to link into each
# plug-in that shows them: the files (paths relative to BASE, such as
# cursors/12001.png or bitmaps/9001.png, or name=file to give a file another
# name in the bundle) compiled into one resource bundle,
# which each module it is linked into registers as its own when it loads and
# withdraws when it unloads (platform/ui/resources.h).  Compiled once, however
# many plug-ins carry it.
function(korvane_module_resources name)
  cmake_parse_arguments(R "" "BASE" "FILES" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(entries "")
  set(inputs "")
  foreach(entry ${R_FILES})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 alias)
    list(GET parts -1 file)
    get_filename_component(path ${R_BASE}/${file} ABSOLUTE)
    string(APPEND entries "    <file alias=\"${alias}\">${path}</file>\n")
    list(APPEND inputs ${path})
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/${name}.qrc
    CONTENT "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/plugin\">\n${entries}  </qresource>\n</RCC>\n")
  add_custom_command(OUTPUT ${dir}/${name}.rcc
    COMMAND Qt6::rcc --binary -o ${dir}/${name}.rcc ${dir}/${name}.qrc
    DEPENDS ${dir}/${name}.qrc ${inputs} Qt6::rcc VERBATIM)
  add_custom_command(OUTPUT ${dir}/${name}_bundle.cpp
    COMMAND ${CMAKE_COMMAND} -DBUNDLE=${dir}/${name}.rcc -DOUTPUT=${dir}/${name}_bundle.cpp
            -P ${PROJECT_SOURCE_DIR}/cmake/module_bundle.cmake
    DEPENDS ${dir}/${name}.rcc ${PROJECT_SOURCE_DIR}/cmake/module_bundle.cmake VERBATIM)
  add_library(${name} OBJECT ${dir}/${name}_bundle.cpp)
  target_link_libraries(${name} PRIVATE korvane_ui)
endfunction()

# korvane_page_kind(NAME kind PLUGINS glob VARIABLE var [LIBS ...] [RESOURCES file ...])
# A page kind in the current folder: src/*.cpp as the static frame library
# <kind>_frame (include/ public, linked into each plug-in once), its numbered
# images (RESOURCES, as korvane_module_resources takes them, under resources/)
# as <kind>_resources, one plug-in per file of plugins/ matching `glob`, named
# as its file, and tests/ when present.  `var` lists the plug-in targets for
# the tests that load them.
function(korvane_page_kind)
  cmake_parse_arguments(K "" "NAME;PLUGINS;VARIABLE" "LIBS;RESOURCES" ${ARGN})
  set(frame ${K_NAME}_frame)
  file(GLOB frame_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${frame} STATIC ${frame_sources})
  target_include_directories(${frame} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${frame} PUBLIC ${K_LIBS} korvane_common)
  set_target_properties(${frame} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  korvane_warnings(${frame})
  korvane_unity(${frame})
  korvane_use_page_pch(${frame})
  set(libs ${frame})
  if(K_RESOURCES)
    korvane_module_resources(${K_NAME}_resources BASE ${CMAKE_CURRENT_SOURCE_DIR}/resources FILES ${K_RESOURCES})
    list(APPEND libs ${K_NAME}_resources)
  endif()
  file(GLOB plugin_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/plugins/${K_PLUGINS})
  set(plugins "")
  foreach(source ${plugin_sources})
    get_filename_component(name ${source} NAME_WE)
    korvane_page_plugin(NAME ${name} SOURCES ${source} LIBS ${libs})
    list(APPEND plugins ${name})
  endforeach()
  set(${K_VARIABLE} "${plugins}" CACHE INTERNAL "The ${K_NAME} plug-in targets")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
endfunction()
