# The draughts opening book, committed as built by draughts-book-builder
# (tools/draughts_book.cmake), copied into the program's run directory. Programs that
# need it depend on `draughts_data`.
set(DRAUGHTS_DATA_SRC ${CMAKE_CURRENT_LIST_DIR}/draughts)
set(DRAUGHTS_RUN_DIR ${CMAKE_BINARY_DIR}/run/draughts)
add_custom_command(OUTPUT ${DRAUGHTS_RUN_DIR}/OPENINGS.BOE
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DRAUGHTS_RUN_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${DRAUGHTS_DATA_SRC}/openings.boe ${DRAUGHTS_RUN_DIR}/OPENINGS.BOE
  DEPENDS ${DRAUGHTS_DATA_SRC}/openings.boe
  COMMENT "Copying OPENINGS.BOE")
add_custom_target(draughts_data ALL DEPENDS ${DRAUGHTS_RUN_DIR}/OPENINGS.BOE)

add_project_test(NAME draughts_book_test
  SOURCES ${DRAUGHTS_DATA_SRC}/draughts_book_test.cpp
  LIBS draughts_core)
add_dependencies(draughts_book_test draughts_data)
target_compile_definitions(draughts_book_test PRIVATE
  DRAUGHTS_BOOK_SOURCE="${DRAUGHTS_DATA_SRC}/openings.boe"
  DRAUGHTS_BOOK_LINES="${DRAUGHTS_DATA_SRC}/openings.txt"
  DRAUGHTS_BOOK_RUN_COPY="${DRAUGHTS_RUN_DIR}/OPENINGS.BOE")
