# draughts-perft: leaf counts of the draughts move generator, to check it against
# the published tables.
add_executable(draughts_perft ${CMAKE_CURRENT_LIST_DIR}/draughts_perft/draughts_perft.cpp)
set_target_properties(draughts_perft PROPERTIES OUTPUT_NAME draughts-perft)
target_link_libraries(draughts_perft PRIVATE draughts_core)
