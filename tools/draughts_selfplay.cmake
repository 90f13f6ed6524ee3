# draughts-selfplay: a headless computer-against-computer game on a virtual clock,
# every move checked against the move generator.
add_executable(draughts_selfplay ${CMAKE_CURRENT_LIST_DIR}/draughts_selfplay/draughts_selfplay.cpp)
set_target_properties(draughts_selfplay PROPERTIES OUTPUT_NAME draughts-selfplay)
target_link_libraries(draughts_selfplay PRIVATE draughts_core)
target_compile_definitions(draughts_selfplay PRIVATE DRAUGHTS_BOOK_FILE="${PROJECT_SOURCE_DIR}/data/draughts/openings.boe")

add_project_test(NAME draughts_selfplay_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/draughts_selfplay/draughts_selfplay_test.cpp
  LIBS draughts_core)
add_dependencies(draughts_selfplay_test draughts_selfplay)
target_compile_definitions(draughts_selfplay_test PRIVATE SELFPLAY_PROGRAM="$<TARGET_FILE:draughts_selfplay>")
