// evaluate_position at level 100 on crowded 19x19 positions (evaluations per second),
// alone and followed by the area maps and the score balance.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace {

// A 19x19 position of random legal stones, with its tables rebuilt from the board.
std::unique_ptr<go::GoEngine> crowded_position(std::uint32_t seed, int stones) {
  return go::testing::random_position(19, stones, go::testing::Xorshift32{seed * 2654435761u + 7});
}

void evaluate(benchmark::State& state, bool with_score) {
  std::vector<std::unique_ptr<go::GoEngine>> positions;
  for (std::uint32_t seed = 1; seed <= 4; ++seed)
    positions.push_back(crowded_position(seed, static_cast<int>(state.range(0))));
  std::size_t next = 0;
  std::int64_t balance = 0;
  for (auto _ : state) {
    go::GoEngine& e = *positions[next++ % positions.size()];
    e.evaluate_position();
    if (with_score) {
      e.build_status_strength_max();
      e.compute_area_maps();
      e.correct_area_at_edges();
      balance += e.compute_score_balance();
    }
    benchmark::DoNotOptimize(e.evaluation_state.stone_status);
  }
  benchmark::DoNotOptimize(balance);
  state.SetItemsProcessed(state.iterations());
}

void BM_EvaluatePosition(benchmark::State& state) { evaluate(state, false); }
void BM_EvaluateAndScore(benchmark::State& state) { evaluate(state, true); }

BENCHMARK(BM_EvaluatePosition)->Arg(120)->Arg(220);
BENCHMARK(BM_EvaluateAndScore)->Arg(220);

}  // namespace
