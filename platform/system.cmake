# Input, time, sound and the two backends of the platform layer.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bios_video.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capture.cpp)
target_link_libraries(platform PUBLIC PkgConfig::SDL2 PNG::PNG)

add_project_test(NAME platform_input_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp ${CMAKE_CURRENT_LIST_DIR}/mouse_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/timer_test.cpp ${CMAKE_CURRENT_LIST_DIR}/bios_video_test.cpp
  LIBS platform)
add_project_test(NAME platform_headless_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/headless_test.cpp ${CMAKE_CURRENT_LIST_DIR}/capture_test.cpp
  LIBS platform)

# A tiny program that echoes keys and clicks, run by the headless end-to-end test.
add_executable(platform-key-echo ${CMAKE_CURRENT_LIST_DIR}/key_echo.cpp)
target_link_libraries(platform-key-echo PRIVATE platform)
add_dependencies(platform_headless_test platform-key-echo)
target_compile_definitions(platform_headless_test PRIVATE
  KEY_ECHO_PROGRAM="$<TARGET_FILE:platform-key-echo>")

# The SDL window on SDL's offscreen driver (SDL keeps its allocations until exit).
add_executable(platform_sdl_test ${CMAKE_CURRENT_LIST_DIR}/sdl_backend_test.cpp)
target_link_libraries(platform_sdl_test PRIVATE platform GTest::gtest GTest::gtest_main)
add_test(NAME platform_sdl_smoke COMMAND platform_sdl_test)
set_tests_properties(platform_sdl_smoke PROPERTIES TIMEOUT 60 ENVIRONMENT
  "MORVA_BACKEND=sdl;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
