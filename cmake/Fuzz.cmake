# Fuzzing. The fuzzing configuration (KORVEL_FUZZ, build/fuzz, clang 14) builds every object
# of our code with libFuzzer's coverage instrumentation and links the fuzzer into each
# target of fuzz/. A test configuration given KORVEL_FUZZ_BUILD, that configuration's build
# folder, runs its targets among its own tests, so that one ctest run schedules them all.

if(KORVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVEL_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(KORVEL_FUZZ_BUILD ${CMAKE_BINARY_DIR})
endif()

# The target of fuzz/<name>_fuzz.cpp, when this configuration builds them, and its test: a
# few seconds of fuzzing from the committed corpus fuzz/corpus/<corpus>/, new units landing
# in new-units/<corpus> of the fuzzing build. A target's make-test seconds and corpus folder
# may be set beforehand as <name>_fuzz_seconds and <name>_fuzz_corpus.
function(korvel_fuzz_target source)
  get_filename_component(target ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${target})
  set(seconds 10)
  if(DEFINED ${name}_fuzz_seconds)
    set(seconds ${${name}_fuzz_seconds})
  endif()
  set(corpus ${name})
  if(DEFINED ${name}_fuzz_corpus)
    set(corpus ${${name}_fuzz_corpus})
  endif()
  if(KORVEL_FUZZ)
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE korvel_fuzz_support korvel_core)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    korvel_our_target(${target})
    add_dependencies(korvel_fuzzers ${target})
    set_property(GLOBAL APPEND PROPERTY KORVEL_FUZZ_TARGET_LINES "${target} ${corpus} ${seconds}")
  endif()
  set(newUnits ${KORVEL_FUZZ_BUILD}/new-units/${corpus})
  file(MAKE_DIRECTORY ${newUnits})
  add_test(NAME fuzz.${name}
    COMMAND ${KORVEL_FUZZ_BUILD}/fuzz/${target} -seed=1 -max_total_time=${seconds} -timeout=10
      -malloc_limit_mb=256 -max_len=8192 -artifact_prefix=${KORVEL_FUZZ_BUILD}/ ${newUnits}
      ${CMAKE_SOURCE_DIR}/fuzz/corpus/${corpus}/
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # The longest tests start first.
  set_tests_properties(fuzz.${name} PROPERTIES
    ENVIRONMENT "KORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS fuzz COST ${seconds}00)
endfunction()

# Lists the targets for `make fuzz` (fuzz/run-fuzzers): one line each, its name, its corpus
# folder and its make-test seconds.
function(korvel_list_fuzz_targets file)
  get_property(lines GLOBAL PROPERTY KORVEL_FUZZ_TARGET_LINES)
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()
