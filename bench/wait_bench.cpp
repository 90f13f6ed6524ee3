// What a program costs while it waits in a window: the CPU time (getrusage) and the
// wake-ups (voluntary context switches) of loops that wait the way the games do, each
// for a few seconds, in a real window (DISPLAY) or on SDL's dummy driver.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/timer.h"

namespace {

struct Usage {
  double cpu_s = 0;
  long wakeups = 0;
};

Usage usage_now() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return {u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6, u.ru_nvcsw};
}

// Runs one poll of the loop until the given number of seconds has passed on the clock.
void measure(const char* name, double seconds, const std::function<void()>& poll) {
  const long idle_before = backend::idle_runs();
  const Usage before = usage_now();
  const auto start = std::chrono::steady_clock::now();
  long polls = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    poll();
    ++polls;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Usage after = usage_now();
  std::printf("%-34s cpu %6.2f %%  wake-ups %7.1f/s  idle runs %7.1f/s  loop passes %9.0f/s\n", name,
              100.0 * (after.cpu_s - before.cpu_s) / wall, (after.wakeups - before.wakeups) / wall,
              (backend::idle_runs() - idle_before) / wall, polls / wall);
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 0);
  backend::use(backend::Kind::sdl);
  dos::delay(0);  // opens the window
  if (backend::kind() != backend::Kind::sdl) {
    std::fprintf(stderr, "no window could be opened\n");
    return 1;
  }
  mouse::reset();
  mouse::show();
  dos::delay(1000);  // the window settles: mapped, focused, drawn
  const char* env = std::getenv("MORVA_WAIT_SECONDS");
  const double seconds = env != nullptr ? std::atof(env) : 5.0;
  long last = -1;
  // A board waiting for a move: the pointer, the keyboard and the clock on screen.
  measure("pointer, key and clock ticks", seconds, [&] {
    int x = 0, y = 0;
    mouse::read(x, y);
    if (dos::kbhit()) dos::getch();
    last = dos::clock() / 18;
  });
  // A board whose clocks show whole seconds of the time of day.
  measure("time of day, pointer and key", seconds, [&] {
    last = dos::time();
    int x = 0, y = 0;
    mouse::read(x, y);
    if (bios::bioskey(1) != 0) bios::bioskey(0);
  });
  // A box that closes itself after a few seconds unless a key comes first.
  measure("key until a timed end", seconds, [&] {
    if (dos::kbhit()) dos::getch();
    last = dos::clock();
  });
  // A key alone: nothing on screen moves.
  measure("key alone", seconds, [&] {
    if (bios::bioskey(1) != 0) bios::bioskey(0);
  });
  // A pause of the program.
  measure("delay 100 ms", seconds, [&] { dos::delay(100); });
  return last == -2;
}
