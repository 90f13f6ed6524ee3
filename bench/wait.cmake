# The CPU time of a program waiting for input in a window (a plain program: run it under
# a display, or it takes SDL's dummy driver).
add_executable(wait_bench ${CMAKE_CURRENT_LIST_DIR}/wait_bench.cpp)
target_link_libraries(wait_bench PRIVATE platform)
