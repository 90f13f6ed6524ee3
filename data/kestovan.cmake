# kestovan's strings, menu and picture files, built from their sources into the
# program's run directory. Programs that need them depend on `kestovan_data`.
set(KESTOVAN_DATA_SRC ${CMAKE_CURRENT_LIST_DIR}/kestovan)
set(KESTOVAN_RUN_DIR ${CMAKE_BINARY_DIR}/run/kestovan)
# Texts per language; the program uses numbers 0 to 85.
set(KESTOVAN_TEXT_COUNT 86)
set(kestovan_text_sources
  ${KESTOVAN_DATA_SRC}/texts_en.txt
  ${KESTOVAN_DATA_SRC}/texts_fr.txt
  ${KESTOVAN_DATA_SRC}/texts_de.txt)

add_custom_command(OUTPUT ${KESTOVAN_RUN_DIR}/KESTOVAN.STR
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTOVAN_RUN_DIR}
  COMMAND kestovan_make_strings ${KESTOVAN_TEXT_COUNT} ${KESTOVAN_RUN_DIR}/KESTOVAN.STR ${kestovan_text_sources}
  DEPENDS kestovan_make_strings ${kestovan_text_sources}
  COMMENT "Building KESTOVAN.STR")
add_custom_command(OUTPUT ${KESTOVAN_RUN_DIR}/KESTOVAN.MNU
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTOVAN_RUN_DIR}
  COMMAND kestovan_make_menus ${KESTOVAN_RUN_DIR}/KESTOVAN.MNU ${KESTOVAN_DATA_SRC}/menus.txt
  DEPENDS kestovan_make_menus ${KESTOVAN_DATA_SRC}/menus.txt
  COMMENT "Building KESTOVAN.MNU")
foreach(picture ICN IC2)
  string(TOLOWER ${picture} source)
  add_custom_command(OUTPUT ${KESTOVAN_RUN_DIR}/KESTOVAN.${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTOVAN_RUN_DIR}
    COMMAND kestovan_make_picture ${KESTOVAN_RUN_DIR}/KESTOVAN.${picture} ${KESTOVAN_DATA_SRC}/picture_${source}.txt
    DEPENDS kestovan_make_picture ${KESTOVAN_DATA_SRC}/picture_${source}.txt
    COMMENT "Building KESTOVAN.${picture}")
endforeach()

add_custom_target(kestovan_data ALL DEPENDS
  ${KESTOVAN_RUN_DIR}/KESTOVAN.STR ${KESTOVAN_RUN_DIR}/KESTOVAN.MNU
  ${KESTOVAN_RUN_DIR}/KESTOVAN.ICN ${KESTOVAN_RUN_DIR}/KESTOVAN.IC2)

add_project_test(NAME kestovan_data_test
  SOURCES ${KESTOVAN_DATA_SRC}/kestovan_data_test.cpp
  LIBS kestovan_frontend)
add_dependencies(kestovan_data_test kestovan_data)
target_compile_definitions(kestovan_data_test PRIVATE
  KESTOVAN_RUN_DIR="${KESTOVAN_RUN_DIR}" KESTOVAN_TEXT_COUNT=${KESTOVAN_TEXT_COUNT}
  BGI_DRIVER_DIR="${BGI_DRIVER_DIR}")
add_dependencies(kestovan_data_test bgi_drivers)
