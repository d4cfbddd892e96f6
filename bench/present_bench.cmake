# The presentation benchmark links GTK and brings up an X server of its own, so it has a rule
# of its own; in the test build it runs once, at a tiny size, under the sanitizers.
find_package(benchmark REQUIRED)
add_executable(present_bench ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp)
target_link_libraries(present_bench PRIVATE korvel_gtk_testing benchmark::benchmark)
korvel_our_target(present_bench)
set_target_properties(present_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
if(KORVEL_TESTS)
  add_test(NAME present_bench COMMAND present_bench --benchmark_min_time=0.01)
  set_tests_properties(present_bench PROPERTIES
    ENVIRONMENT "KORVEL_BENCH_SCALE=0.001;LSAN_OPTIONS=${KORVEL_GTK_LSAN_OPTIONS}"
    FAIL_REGULAR_EXPRESSION "ERROR OCCURRED"
    SKIP_REGULAR_EXPRESSION "Xvfb is not installed")
endif()
