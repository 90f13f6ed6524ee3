add_project_bench(NAME go_computer_move_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/go_computer_move_bench.cpp
  LIBS go_engine)
