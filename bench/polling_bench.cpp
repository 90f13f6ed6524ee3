// A search polls the keyboard and the clock every few dozen nodes; the SDL backend's idle
// sleep must not slow it down, while a loop that only polls gets its millisecond naps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/timer.h"

namespace {

void open_window() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  backend::use(backend::Kind::sdl);
  dos::delay(0);
}

// Stand-in for the work of one search node.
uint32_t node_work(uint32_t x) {
  for (int i = 0; i < 40; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
  }
  return x;
}

// Every 51 nodes: the clock and the space bar, as the draughts search does.
void BM_SearchPolling(benchmark::State& state) {
  open_window();
  backend::set_idle_sleep(state.range(0) != 0);
  const long sleeps_before = backend::idle_runs();
  uint32_t x = 12345;
  for (auto _ : state) {
    for (int node = 0; node < 51; ++node) x = node_work(x);
    benchmark::DoNotOptimize(dos::time());
    benchmark::DoNotOptimize(bios::bioskey(1));
  }
  benchmark::DoNotOptimize(x);
  state.counters["idle_runs"] = static_cast<double>(backend::idle_runs() - sleeps_before);
  state.SetItemsProcessed(state.iterations() * 51);
}
BENCHMARK(BM_SearchPolling)->Arg(1)->Arg(0)->ArgName("idle_sleep");

// A program waiting for a key: nothing but polls. With the rule it mostly sleeps.
void BM_WaitingLoop(benchmark::State& state) {
  open_window();
  backend::set_idle_sleep(state.range(0) != 0);
  const long sleeps_before = backend::idle_runs();
  for (auto _ : state) {
    benchmark::DoNotOptimize(bios::bioskey(1));
    benchmark::DoNotOptimize(dos::clock());
  }
  state.counters["idle_runs"] = static_cast<double>(backend::idle_runs() - sleeps_before);
}
BENCHMARK(BM_WaitingLoop)->Arg(1)->Arg(0)->ArgName("idle_sleep")->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
