# add_project_test(NAME <name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [WORKING_DIRECTORY <dir>])
# One GoogleTest executable; every TEST in it becomes a ctest entry with a timeout,
# labelled with the executable's name (ctest -L draughts_ runs a program's tests).
function(add_project_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;WORKING_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS ${T_NAME} ENVIRONMENT MORVA_BACKEND=headless)
endfunction()

# add_project_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program; not built with MORVA_BENCH off. The test suite
# runs it once for a minimal time (label bench), so that no benchmark can rot unnoticed.
function(add_project_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT MORVA_BENCH)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  add_test(NAME bench_smoke.${B_NAME} COMMAND ${B_NAME} --benchmark_min_time=0.01)
  set_tests_properties(bench_smoke.${B_NAME} PROPERTIES
    LABELS bench TIMEOUT 300 ENVIRONMENT "MORVA_BACKEND=headless;MORVA_BENCH_SMOKE=1")
endfunction()
