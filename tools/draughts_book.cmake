# draughts-book-builder: builds data/draughts/openings.boe and data/draughts/openings.txt (the lines it
# holds) with the program's own generator, key function and search. Not part of
# every build: `ninja draughts_book` rebuilds the committed files.
add_executable(draughts_book_builder EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_LIST_DIR}/draughts_book_builder/draughts_book_builder.cpp)
set_target_properties(draughts_book_builder PROPERTIES OUTPUT_NAME draughts-book-builder)
target_link_libraries(draughts_book_builder PRIVATE draughts_core)
add_custom_target(draughts_book
  COMMAND draughts_book_builder ${PROJECT_SOURCE_DIR}/data/draughts/openings.boe ${PROJECT_SOURCE_DIR}/data/draughts/openings.txt
  DEPENDS draughts_book_builder
  COMMENT "Building the draughts opening book"
  USES_TERMINAL)
find_package(Threads REQUIRED)
target_link_libraries(draughts_book_builder PRIVATE Threads::Threads)
