# Shared build settings for every target of our own code.

function(korvel_our_target target)
  # Results are specified in plain double arithmetic: no fused multiply-adds, whatever
  # instruction set a build targets.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -ffp-contract=off)
  if(KORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(KORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds the folder's sources (every .cpp but the tests) to korvel_core, and, when tests are
# built, one GoogleTest executable named <folder>_tests from its *_test.cpp files.
function(korvel_folder folder)
  cmake_parse_arguments(ARG "" "" "SUBDIRS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(sources "")
  set(tests "")
  foreach(dir ${dirs})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(file ${found})
      if(file MATCHES "_test\\.cpp$")
        list(APPEND tests ${file})
      else()
        list(APPEND sources ${file})
      endif()
    endforeach()
  endforeach()
  if(sources)
    target_sources(korvel_core PRIVATE ${sources})
  endif()
  if(KORVEL_TESTS AND tests)
    add_executable(${folder}_tests ${tests})
    target_link_libraries(${folder}_tests PRIVATE korvel_test_support korvel_core GTest::gtest
      GTest::gmock)
    korvel_our_target(${folder}_tests)
    gtest_discover_tests(${folder}_tests
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "KORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
endfunction()
