# Fuzz targets: one per reader of bytes that Korvane did not write itself.
#
# A target is a source defining LLVMFuzzerTestOneInput and a seed corpus in
# the tree.  In the sanitizer build (KORVANE_FUZZ, clang) it is a libFuzzer
# program whose ctest test replays the corpus and then fuzzes a fixed number
# of runs from a fixed seed, so a tree gives the same result every time and
# the test command never fails on a random find; open-ended fuzzing is
# scripts/fuzz.  In a developer's own build (KORVANE_TESTS all) it is linked
# with a small driver that only replays the corpus, so every corpus file
# (crashes once found among them) runs with the ordinary tests.

set(KORVANE_FUZZ_RUNS 10000 CACHE STRING "Inputs each fuzz target's test tries after replaying its corpus")
set(KORVANE_FUZZ_SEED 1 CACHE STRING "The random seed of the fuzz targets' tests")
set_property(GLOBAL PROPERTY KORVANE_FUZZ_TARGET_LIST "")
# Every fuzz target, for scripts/fuzz.
add_custom_target(korvane_fuzz_targets)

if(KORVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KORVANE_FUZZ needs clang (libFuzzer); use the `asan` preset")
endif()

# korvane_fuzz_target(NAME name SOURCES ... [LIBS ...] CORPUS dir [RUNS n])
# Builds fuzz_<name>; CORPUS is the seed folder kept in the tree.  RUNS, for
# a target whose every input costs a whole settings file or database, is
# the smaller number of inputs its test tries, so that the test takes about
# the time of the others (at most KORVANE_FUZZ_RUNS).
function(korvane_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
  set(runs ${KORVANE_FUZZ_RUNS})
  if(F_RUNS AND F_RUNS LESS runs)
    set(runs ${F_RUNS})
  endif()
  set(target fuzz_${F_NAME})
  get_filename_component(corpus ${F_CORPUS} ABSOLUTE)
  add_executable(${target} EXCLUDE_FROM_ALL ${F_SOURCES})
  korvane_warnings(${target})
  target_link_libraries(${target} PRIVATE ${F_LIBS} korvane_fuzz_support)
  if(KORVANE_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${target} PRIVATE ${KORVANE_FUZZ_REPLAY_MAIN})
  endif()
  add_dependencies(korvane_fuzz_targets ${target})
  set_property(GLOBAL APPEND PROPERTY KORVANE_FUZZ_TARGET_LIST "${F_NAME} $<TARGET_FILE:${target}> ${corpus}")
  korvane_test_runs_here("fuzz" here)
  if(NOT here)
    return()
  endif()
  korvane_add_to_tests(${target})
  if(KORVANE_FUZZ)
    # New inputs go to a folder made afresh for each run (libFuzzer writes
    # into the first folder it is given); the tree's seeds stay as they are.
    set(work ${CMAKE_BINARY_DIR}/fuzz-test-corpus/${F_NAME})
    set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts)
    file(MAKE_DIRECTORY ${artifacts})
    add_test(NAME ${target}
      COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && shift && exec \"$@\"" fuzz-test ${work}
              $<TARGET_FILE:${target}> -runs=${runs} -seed=${KORVANE_FUZZ_SEED} -timeout=10
              -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=${artifacts}/${F_NAME}- ${work} ${corpus})
    # A fuzzer computes all the time: it takes two of the slots that tests
    # waiting on the simulated line share two a processor.
    set_tests_properties(${target} PROPERTIES LABELS fuzz PROCESSORS 2 TIMEOUT 300)
  else()
    add_test(NAME ${target} COMMAND ${target} ${corpus})
    set_tests_properties(${target} PROPERTIES LABELS "fast;fuzz" TIMEOUT 300)
  endif()
endfunction()

# Writes the list of targets (name, program, seed folder) that scripts/fuzz reads.
function(korvane_fuzz_write_list)
  get_property(entries GLOBAL PROPERTY KORVANE_FUZZ_TARGET_LIST)
  list(JOIN entries "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${text}\n")
endfunction()
