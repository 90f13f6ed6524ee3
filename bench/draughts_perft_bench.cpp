// Move generation speed: perft of the start position with bulk counting at the
// last ply, reported as leaves per second.
#include <benchmark/benchmark.h>

#include "draughts/engine/perft.h"

namespace {

void BM_DraughtsPerftBulk(benchmark::State& state) {
  draughts::BoardState s;
  int16_t side = draughts::WHITE;
  draughts::set_up_start_position(s, side);
  const int depth = static_cast<int>(state.range(0));
  uint64_t leaves = 0;
  for (auto _ : state) {
    leaves = draughts::perft_bulk(s, side, depth);
    benchmark::DoNotOptimize(leaves);
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["leaves_per_second"] =
      benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DraughtsPerftBulk)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
