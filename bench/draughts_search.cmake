add_project_bench(NAME draughts_search_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/draughts_search_bench.cpp
  LIBS draughts_core)
