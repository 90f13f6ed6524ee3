add_project_bench(NAME draughts_computer_turn_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/draughts_computer_turn_bench.cpp
  LIBS draughts_core)
