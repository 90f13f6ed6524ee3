# Builders of kestovan's data files: strings, menus and pictures from the sources
# in data/kestovan/ (the files themselves are made by data/kestovan.cmake).
add_library(kestovan_data_source STATIC ${CMAKE_CURRENT_LIST_DIR}/kestovan_data/source_text.cpp)
target_link_libraries(kestovan_data_source PUBLIC platform)

foreach(tool make_strings make_menus make_picture)
  add_executable(kestovan_${tool} ${CMAKE_CURRENT_LIST_DIR}/kestovan_data/${tool}.cpp)
  target_link_libraries(kestovan_${tool} PRIVATE kestovan_data_source)
endforeach()

add_project_test(NAME kestovan_source_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kestovan_data/source_text_test.cpp
  LIBS kestovan_data_source)

add_project_test(NAME kestovan_builders_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kestovan_data/builders_test.cpp
  LIBS)
add_dependencies(kestovan_builders_test kestovan_make_strings kestovan_make_menus kestovan_make_picture)
target_compile_definitions(kestovan_builders_test PRIVATE
  MAKE_STRINGS="$<TARGET_FILE:kestovan_make_strings>"
  MAKE_MENUS="$<TARGET_FILE:kestovan_make_menus>"
  MAKE_PICTURE="$<TARGET_FILE:kestovan_make_picture>")
