// Which backend shows the screen and feeds the input (an SDL2 window or the headless
// test backend), and the pump that every input or time poll of the layer goes through.
#pragma once
#include <cstdint>

namespace backend {

enum class Kind { headless, sdl };

// Chosen once, at first use: MORVA_BACKEND=sdl|headless; by default sdl when a display
// exists (DISPLAY or WAYLAND_DISPLAY set, or SDL_VIDEODRIVER given), else headless.
Kind kind();
// Tests pick the backend before anything polls.
void use(Kind which);

// What a poll looked at.
enum class Poll { keyboard, mouse, time };

// Called at the start of every poll: takes host events (SDL) or scripted ones (headless),
// refreshes the window at most about 60 times a second, advances the virtual clock.
void pump(Poll what);
// Called when the poll has its answer: found means the program got input.
void poll_result(bool found);
// Something changed on the screen or the console: the program is not idle.
void note_activity();

// Microseconds since start: monotonic host time (sdl) or the virtual clock (headless).
int64_t elapsed_us();
// Wall-clock seconds at start (Unix time).
int64_t start_wall_seconds();
// Waits (sdl: sleeps while refreshing; headless: moves the virtual clock).
void wait_us(int64_t us);

// The idle detector: a run of this many consecutive empty polls, each within gap_us of
// the previous one's end, counts as the program waiting for input.
struct IdleRule {
  int polls = 300;
  int64_t gap_us = 3;
};
IdleRule idle_rule();
void set_idle_rule(IdleRule rule);
// The SDL backend's idle sleep (about 1 ms once the program waits); benchmarks switch it.
void set_idle_sleep(bool on);
// How many idle runs were detected since start (tests and benchmarks read it).
long idle_runs();

// Forget every state (tests starting fresh); the kind stays.
void reset();

}  // namespace backend

// The SDL window's side of the pump (sdl_backend.cpp).
namespace backend::sdl {
bool start();              // false when no window can be opened
void pump(Poll what);      // host events, at most every millisecond; refresh at ~60 Hz
void refresh_now();
int64_t now_us();          // monotonic since start
}  // namespace backend::sdl
