# The CPU time of a program waiting for input in a window (a plain program: run it under
# a display, or it takes SDL's dummy driver).
add_executable(wait_bench ${CMAKE_CURRENT_LIST_DIR}/wait_bench.cpp)
target_link_libraries(wait_bench PRIVATE platform)
# The suite runs it briefly on the dummy driver, as every benchmark.
add_test(NAME bench_smoke.wait_bench COMMAND wait_bench)
set_tests_properties(bench_smoke.wait_bench PROPERTIES
  LABELS bench TIMEOUT 120 ENVIRONMENT "MORVA_WAIT_SECONDS=0.2;SDL_VIDEODRIVER=dummy")
