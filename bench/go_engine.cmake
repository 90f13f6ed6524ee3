add_project_bench(NAME go_engine_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/go_engine_bench.cpp LIBS go_engine_testing)
