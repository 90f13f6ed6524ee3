# go-selfplay: whole games of the Go engine against itself, every move checked by a
# rule check of the tool's own.
add_library(go_selfplay_core STATIC ${CMAKE_CURRENT_LIST_DIR}/go_selfplay/selfplay.cpp)
target_link_libraries(go_selfplay_core PUBLIC go_engine)
target_include_directories(go_selfplay_core PUBLIC ${PROJECT_SOURCE_DIR})
add_executable(go_selfplay ${CMAKE_CURRENT_LIST_DIR}/go_selfplay/main.cpp)
set_target_properties(go_selfplay PROPERTIES OUTPUT_NAME go-selfplay)
target_link_libraries(go_selfplay PRIVATE go_selfplay_core)
# Whole games on every size; the longest ones are cut short by a move limit.
add_project_test(NAME go_selfplay_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/go_selfplay/selfplay_test.cpp
                 LIBS go_selfplay_core TIMEOUT 900)
