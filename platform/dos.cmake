# DOS file services and console input.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dos_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_find.cpp)

add_project_test(NAME dos_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dos_path_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_drives_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_find_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_input_test.cpp
  LIBS platform)
