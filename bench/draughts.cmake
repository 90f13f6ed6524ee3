add_project_bench(NAME draughts_perft_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/draughts_perft_bench.cpp
  LIBS draughts_core)
