# Input polling with and without the SDL backend's idle sleep.
add_project_bench(NAME polling_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/polling_bench.cpp
  LIBS platform)
