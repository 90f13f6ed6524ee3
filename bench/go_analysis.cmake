add_project_bench(NAME go_analysis_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/go_analysis_bench.cpp LIBS go_engine_testing)
