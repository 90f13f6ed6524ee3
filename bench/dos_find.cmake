# Directory searches over one large directory.
add_project_bench(NAME dos_find_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dos_find_bench.cpp
  LIBS platform)
