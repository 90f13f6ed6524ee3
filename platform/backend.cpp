#include "platform/backend.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"

namespace backend {
namespace {

volatile std::sig_atomic_t g_interrupts = 0;

// Ctrl-C in the terminal becomes the keyboard's break; a second one before the program
// has looked at the first ends the process as usual.
void on_interrupt(int) {
  if (g_interrupts != 0) {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    return;
  }
  g_interrupts = 1;
}

struct BackendState {
  bool chosen = false;
  Kind kind = Kind::headless;
  bool started = false;
  IdleRule rule{};
  bool idle_sleep = true;
  long idle_runs = 0;
  int run = 0;
  bool run_has_input = false;
  bool activity = false;
  Poll last = Poll::time;
  int64_t last_end_ns = 0;
  int64_t wall_start = 0;
};

BackendState& st() {
  static BackendState s;
  return s;
}

int64_t host_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

Kind default_kind() {
  const std::string chosen = platform::option("MORVA_BACKEND");
  if (chosen == "sdl") return Kind::sdl;
  if (chosen == "headless") return Kind::headless;
  if (!chosen.empty()) std::fprintf(stderr, "MORVA_BACKEND=%s: using the default\n", chosen.c_str());
  const bool display = !platform::option("DISPLAY").empty() ||
                       !platform::option("WAYLAND_DISPLAY").empty() ||
                       !platform::option("SDL_VIDEODRIVER").empty();
  return display ? Kind::sdl : Kind::headless;
}

void start() {
  BackendState& s = st();
  if (s.started) return;
  s.started = true;
  s.rule.polls = static_cast<int>(platform::option_number("MORVA_IDLE_POLLS", s.rule.polls));
  s.rule.gap_us = platform::option_number("MORVA_IDLE_GAP_US", s.rule.gap_us);
  std::signal(SIGINT, on_interrupt);
  if (kind() == Kind::sdl && !sdl::start()) {
    std::fprintf(stderr, "no window could be opened: running headless\n");
    s.kind = Kind::headless;
  }
  if (s.kind == Kind::headless) {
    headless::start();
    s.wall_start = headless::start_wall_seconds();
  } else {
    s.wall_start = static_cast<int64_t>(std::time(nullptr));
  }
}

}  // namespace

Kind kind() {
  BackendState& s = st();
  if (!s.chosen) {
    s.chosen = true;
    s.kind = default_kind();
  }
  return s.kind;
}

void use(Kind which) {
  st().chosen = true;
  st().kind = which;
}

void pump(Poll what) {
  BackendState& s = st();
  if (!s.started) start();
  const int64_t now = host_ns();
  if (s.activity || now - s.last_end_ns > s.rule.gap_us * 1000) {
    s.run = 0;
    s.run_has_input = false;
  }
  s.activity = false;
  s.last = what;
  if (g_interrupts != 0) {
    g_interrupts = 0;
    keyboard::host_break(false);
  }
  if (s.kind == Kind::sdl) sdl::pump(what);
  else headless::pump(static_cast<int>(what));
}

void poll_result(bool found) {
  BackendState& s = st();
  if (s.last == Poll::keyboard && s.kind == Kind::headless) headless::keyboard_checked(found);
  if (found) {
    s.run = 0;
    s.run_has_input = false;
  } else {
    ++s.run;
    if (s.last != Poll::time) s.run_has_input = true;
    if (s.run >= s.rule.polls) {
      const bool input = s.run_has_input;
      s.run = 0;
      s.run_has_input = false;
      ++s.idle_runs;
      if (s.kind == Kind::sdl) {
        if (s.idle_sleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else {
        headless::on_idle(input);
      }
    }
  }
  s.last_end_ns = host_ns();
}

void note_activity() { st().activity = true; }

int64_t elapsed_us() {
  if (!st().started) start();
  return st().kind == Kind::sdl ? sdl::now_us() : headless::now_us();
}

int64_t start_wall_seconds() {
  if (!st().started) start();
  return st().wall_start;
}

void wait_us(int64_t us) {
  if (!st().started) start();
  if (st().kind == Kind::headless) {
    headless::advance_us(us);
    return;
  }
  const int64_t end = sdl::now_us() + us;
  for (;;) {
    sdl::pump(Poll::time);
    const int64_t left = end - sdl::now_us();
    if (left <= 0) break;
    std::this_thread::sleep_for(std::chrono::microseconds(left < 5000 ? left : 5000));
  }
}

IdleRule idle_rule() { return st().rule; }
void set_idle_rule(IdleRule rule) { st().rule = rule; }
void set_idle_sleep(bool on) { st().idle_sleep = on; }
long idle_runs() { return st().idle_runs; }

void reset() {
  BackendState& s = st();
  const bool chosen = s.chosen;
  const Kind k = s.kind;
  s = BackendState{};
  s.chosen = chosen;
  s.kind = k;
}

}  // namespace backend
