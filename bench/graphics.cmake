add_project_bench(NAME graphics_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_bench.cpp
  LIBS platform)
