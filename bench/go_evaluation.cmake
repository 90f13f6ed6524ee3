# The Go evaluation pipeline at level 100 on crowded 19x19 positions.
add_project_bench(NAME go_evaluation_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/go_evaluation_bench.cpp LIBS go_engine_testing)
