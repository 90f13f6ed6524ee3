#include "platform/backend.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/timer.h"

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
  bool by_default = false;  // no MORVA_BACKEND and no test chose it
  Kind kind = Kind::headless;
  std::string program_name;
  bool started = false;
  IdleRule rule{};
  bool idle_sleep = true;
  long idle_runs = 0;
  int run = 0;
  bool run_has_input = false;
  // Since the last idle wait the program has only polled, finding nothing: its picture is
  // the one shown before that wait.
  bool unchanged_since_wait = false;
  bool activity = false;
  Poll last = Poll::time;
  int64_t last_end_ns = 0;
  // When the program last read each clock (host nanoseconds; far past: never).
  int64_t ticks_read_ns = INT64_MIN / 2;
  int64_t seconds_read_ns = INT64_MIN / 2;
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

bool display_named() {
  return !platform::option("DISPLAY").empty() || !platform::option("WAYLAND_DISPLAY").empty() ||
         !platform::option("SDL_VIDEODRIVER").empty();
}

Kind default_kind() {
  const std::string chosen = platform::option("MORVA_BACKEND");
  if (chosen == "sdl") return Kind::sdl;
  if (chosen == "headless") return Kind::headless;
  if (!chosen.empty()) std::fprintf(stderr, "MORVA_BACKEND=%s: using the default\n", chosen.c_str());
  st().by_default = true;
  return display_named() ? Kind::sdl : Kind::headless;
}

// Without a window a run needs its script: else it would end at once, saying nothing.
[[noreturn]] void no_display(const std::string& why) {
  const std::string name = st().program_name.empty() ? "This program" : st().program_name;
  std::fprintf(stderr,
               "%s needs a display: %s. Run it on a desktop (DISPLAY or WAYLAND_DISPLAY set), "
               "or headless with MORVA_BACKEND=headless and MORVA_SCRIPT=<script file>.\n",
               name.c_str(), why.c_str());
  platform::exit_process(kExitNoDisplay);
}

void start() {
  BackendState& s = st();
  if (s.started) return;
  s.started = true;
  s.rule.polls = static_cast<int>(platform::option_number("MORVA_IDLE_POLLS", s.rule.polls));
  s.rule.gap_us = platform::option_number("MORVA_IDLE_GAP_US", s.rule.gap_us);
  std::signal(SIGINT, on_interrupt);
  const bool scripted = !platform::option("MORVA_SCRIPT").empty();
  std::string why = "none is set";
  if (kind() == Kind::sdl &&
      (!display_named() || !sdl::start(s.program_name.empty() ? "Morva 5" : s.program_name, why))) {
    if (!scripted) no_display(display_named() ? "no window could be opened (" + why + ")" : why);
    std::fprintf(stderr, "no window could be opened: running headless\n");
    s.kind = Kind::headless;
  } else if (s.kind == Kind::headless && s.by_default && !scripted) {
    no_display(why);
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
  st().by_default = false;
  st().kind = which;
}

void start_program(const char* name) {
  st().program_name = name;
  start();
}

void pump(Poll what) {
  BackendState& s = st();
  if (!s.started) start();
  const int64_t now = host_ns();
  if (s.activity || now - s.last_end_ns > s.rule.gap_us * 1000) {
    s.run = 0;
    s.run_has_input = false;
    s.unchanged_since_wait = false;
  }
  s.activity = false;
  s.last = what;
  if (what == Poll::time) s.ticks_read_ns = now;
  if (what == Poll::time_of_day) s.seconds_read_ns = now;
  if (g_interrupts != 0) {
    g_interrupts = 0;
    keyboard::host_break(false);
  }
  if (s.kind == Kind::sdl)
    sdl::pump(what);
  else
    headless::pump(static_cast<int>(what));
}

namespace {

// The next moment the program's clocks show something new: the next second of the time
// of day when that is all it watches, else the next tick of the PC clock (or that second,
// if it comes first). A program that reads no clock at all still wakes every tick.
int64_t next_clock_moment() {
  const BackendState& s = st();
  const int64_t now = sdl::now_us();
  const int64_t second = (now / 1000000 + 1) * 1000000;
  const int64_t recent_ns = host_ns() - 1000000000;
  if (s.seconds_read_ns > recent_ns && s.ticks_read_ns <= recent_ns) return second;
  return std::min(dos::us_of_tick(dos::ticks_in_us(now) + 1), second);
}

}  // namespace

void poll_result(bool found) {
  BackendState& s = st();
  if (s.last == Poll::keyboard && s.kind == Kind::headless) headless::keyboard_checked(found);
  if (found) {
    s.run = 0;
    s.run_has_input = false;
    s.unchanged_since_wait = false;
  } else {
    ++s.run;
    if (s.last == Poll::keyboard || s.last == Poll::mouse) s.run_has_input = true;
    if (s.run >= s.rule.polls) {
      const bool input = s.run_has_input;
      s.run = 0;
      s.run_has_input = false;
      ++s.idle_runs;
      if (s.kind == Kind::sdl) {
        if (s.idle_sleep) {
          sdl::wait_for_events(next_clock_moment(), !s.unchanged_since_wait);
          s.unchanged_since_wait = true;
        }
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
  for (bool first = true;; first = false) {
    sdl::pump(Poll::time);
    if (sdl::now_us() >= end) break;
    sdl::wait_for_events(end, first);
  }
}

void set_idle_rule(IdleRule rule) { st().rule = rule; }
void set_idle_sleep(bool on) { st().idle_sleep = on; }
long idle_runs() { return st().idle_runs; }

void reset() {
  BackendState& s = st();
  const bool chosen = s.chosen;
  const bool by_default = s.by_default;
  const Kind k = s.kind;
  s = BackendState{};
  s.chosen = chosen;
  s.by_default = by_default;
  s.kind = k;
}

}  // namespace backend
