// Which backend shows the screen and feeds the input (an SDL2 window or the headless
// test backend), and the pump that every input or time poll of the layer goes through.
#pragma once
#include <cstdint>
#include <string>

namespace backend {

enum class Kind { headless, sdl };

// Chosen once, at first use: MORVA_BACKEND=sdl|headless; by default sdl when a display
// exists (DISPLAY or WAYLAND_DISPLAY set, or SDL_VIDEODRIVER given), else headless.
Kind kind();
// Tests pick the backend before anything polls.
void use(Kind which);

// A program's main names itself first: the name is the window's title. The backend
// starts at once, so that a run with neither a display nor a script ends here, with a
// line on standard error that says how to get a window or a headless run.
void start_program(const char* name);
// Exit code of that end.
constexpr int kExitNoDisplay = 96;

// What a poll looked at: time is the PC clock (ticks), time_of_day the seconds of the
// date and time.
enum class Poll { keyboard, mouse, time, time_of_day };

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
// Waits (sdl: blocks on host events until the time is up; headless: moves the virtual
// clock).
void wait_us(int64_t us);

// The idle detector: a run of this many consecutive empty polls, each within gap_us of
// the previous one's end, counts as the program waiting for input.
struct IdleRule {
  int polls = 300;
  int64_t gap_us = 3;
};
void set_idle_rule(IdleRule rule);
// The SDL backend's idle wait: once the program waits, it blocks on host events until the
// next moment it can see something new without input: the next second of the time of day
// when that is the only clock it read in the last second, else the next tick of the PC
// clock (or that second, if it comes first). Benchmarks switch it.
void set_idle_sleep(bool on);
// How many idle runs were detected since start (tests and benchmarks read it).
long idle_runs();

// Forget every state (tests starting fresh); the kind stays.
void reset();

}  // namespace backend

// The SDL window's side of the pump (sdl_backend.cpp).
namespace backend::sdl {
// False, with SDL's reason, when no window can be opened.
bool start(const std::string& title, std::string& why);
// Host events, at most every millisecond; a mouse read also takes one queued button
// change; the window is refreshed at about 60 Hz.
void pump(Poll what);
// Shows the picture (unless it cannot have changed since the last wait), then blocks until
// a host event comes or the time (now_us) is reached.
void wait_for_events(int64_t until_us, bool picture_changed);
long waits();  // blocking waits so far (tests count them)
void refresh_now();
int64_t now_us();  // monotonic since start
}  // namespace backend::sdl
