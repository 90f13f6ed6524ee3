// evaluate_position at level 100 on crowded 19x19 positions (evaluations per second),
// alone and followed by the area maps and the score balance.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kestovan/engine/go_engine.h"

namespace {

// A 19x19 position of random legal stones, with its tables rebuilt from the board.
std::unique_ptr<go::GoEngine> crowded_position(std::uint32_t seed, int stones) {
  auto e = std::make_unique<go::GoEngine>();
  e->board_state.board_size = 19;
  e->reset_board_for_size(0);
  e->game_state.play_level = 100;
  std::uint32_t state = seed * 2654435761u + 7;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (int move = 0; move < stones; ++move) {
    const go::Colour colour = static_cast<go::Colour>(1 + (move & 1));
    for (int tries = 0; tries < 50; ++tries) {
      const go::Point p = e->point_at(1 + static_cast<int>(next() % 19), 1 + static_cast<int>(next() % 19));
      if (e->check_move(colour, p) != go::MOVE_LEGAL) continue;
      e->put_stone(colour, p);
      e->board_state.ko_point = e->evaluation_state.last_ko_point;
      break;
    }
  }
  e->rebuild_strings_from_board();
  e->rebuild_stone_influence();
  return e;
}

void evaluate(benchmark::State& state, bool with_score) {
  std::vector<std::unique_ptr<go::GoEngine>> positions;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) positions.push_back(crowded_position(seed, static_cast<int>(state.range(0))));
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
