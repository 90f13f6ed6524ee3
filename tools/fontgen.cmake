# The font converter. Its output, platform/font_tables.cpp, is committed so that the
# build does not need the font packages; `regenerate_fonts` rewrites it.
find_package(ZLIB QUIET)
if(ZLIB_FOUND)
  add_executable(fontgen ${CMAKE_CURRENT_LIST_DIR}/fontgen.cpp ${PROJECT_SOURCE_DIR}/platform/cp437.cpp)
  target_include_directories(fontgen PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)
  add_custom_target(regenerate_fonts
    COMMAND fontgen /usr/share/consolefonts/Uni2-VGA8.psf.gz
            /usr/share/hershey-fonts/rowmant.jhf /usr/share/hershey-fonts/rowmans.jhf
            /usr/share/hershey-fonts/gothiceng.jhf ${PROJECT_SOURCE_DIR}/platform/font_tables.cpp
    DEPENDS fontgen
    COMMENT "Converting the console and Hershey fonts")
endif()
