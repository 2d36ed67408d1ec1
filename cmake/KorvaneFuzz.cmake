# Fuzz targets: one per reader of bytes that Korvane did not write itself.
#
# A target is a source defining LLVMFuzzerTestOneInput and a seed corpus in
# the tree.  In the fuzz build (KORVANE_FUZZ, clang) it is a libFuzzer
# program whose ctest test replays the corpus and then fuzzes for
# KORVANE_FUZZ_SECONDS; in every other build it is linked with a small driver
# that only replays the corpus, so the targets keep building with the readers
# and every corpus file (crashes once found among them) runs with the
# ordinary tests.  scripts/fuzz runs the targets for as long as asked.

set(KORVANE_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target's test fuzzes after replaying its corpus")
set_property(GLOBAL PROPERTY KORVANE_FUZZ_TARGET_LIST "")

if(KORVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KORVANE_FUZZ needs clang (libFuzzer); use the `fuzz` preset")
endif()

# korvane_fuzz_target(NAME name SOURCES ... [LIBS ...] CORPUS dir)
# Builds fuzz_<name>; CORPUS is the seed folder kept in the tree.
function(korvane_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${F_NAME})
  get_filename_component(corpus ${F_CORPUS} ABSOLUTE)
  add_executable(${target} ${F_SOURCES})
  korvane_warnings(${target})
  target_link_libraries(${target} PRIVATE ${F_LIBS} korvane_fuzz_support)
  if(KORVANE_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # New inputs go to the build's own folder; the tree's seeds stay as they are.
    set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${F_NAME})
    set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts)
    file(MAKE_DIRECTORY ${work} ${artifacts})
    add_test(NAME ${target}
      COMMAND ${target} -max_total_time=${KORVANE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
              -print_final_stats=1 -artifact_prefix=${artifacts}/${F_NAME}- ${work} ${corpus})
    set(labels fuzz)
  else()
    target_sources(${target} PRIVATE ${KORVANE_FUZZ_REPLAY_MAIN})
    add_test(NAME ${target} COMMAND ${target} ${corpus})
    set(labels "fast;fuzz")
  endif()
  set_tests_properties(${target} PROPERTIES LABELS "${labels}" TIMEOUT 300)
  set_property(GLOBAL APPEND PROPERTY KORVANE_FUZZ_TARGET_LIST "${F_NAME} $<TARGET_FILE:${target}> ${corpus}")
endfunction()

# Writes the list of targets (name, program, seed folder) that scripts/fuzz reads.
function(korvane_fuzz_write_list)
  get_property(entries GLOBAL PROPERTY KORVANE_FUZZ_TARGET_LIST)
  list(JOIN entries "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${text}\n")
endfunction()
