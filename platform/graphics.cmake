# The graphics library, its fonts and its driver files.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/framebuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_tables.cpp)

# Driver files for initgraph. Program folders copy them from BGI_DRIVER_DIR (or depend
# on the bgi_drivers target) so that they sit beside the programs.
set(BGI_DRIVER_DIR ${CMAKE_BINARY_DIR}/drivers CACHE INTERNAL "Directory of the generated .BGI driver files")
set(BGI_DRIVER_FILES EGAVGA.BGI CGA.BGI HERC.BGI ATT.BGI PC3270.BGI IBM8514.BGI CACHE INTERNAL "The driver files")
list(TRANSFORM BGI_DRIVER_FILES PREPEND ${BGI_DRIVER_DIR}/ OUTPUT_VARIABLE bgi_driver_paths)
add_executable(bgidrv ${PROJECT_SOURCE_DIR}/tools/bgidrv.cpp)
target_link_libraries(bgidrv PRIVATE platform)
add_custom_command(OUTPUT ${bgi_driver_paths}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BGI_DRIVER_DIR}
  COMMAND bgidrv ${BGI_DRIVER_DIR}
  DEPENDS bgidrv
  COMMENT "Writing the graphics driver files")
add_custom_target(bgi_drivers ALL DEPENDS ${bgi_driver_paths})

add_project_test(NAME graphics_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_test.cpp
  LIBS platform)

# copy_bgi_drivers(<target>): puts the driver files beside the target's executable
# after each build, where initgraph looks for them (the current directory).
function(copy_bgi_drivers target)
  add_dependencies(${target} bgi_drivers)
  foreach(file ${BGI_DRIVER_FILES})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${BGI_DRIVER_DIR}/${file} $<TARGET_FILE_DIR:${target}>/${file})
  endforeach()
endfunction()
copy_bgi_drivers(graphics_test)
