// Time of one choose_computer_move at levels 50 and 100 on 9x9 and 19x19 positions
// reached by the engine playing itself at level 0, in the opening and the middle game.
#include <benchmark/benchmark.h>

#include <memory>

#include "kestovan/engine/go_engine.h"

namespace {

// The engine plays both colours at level 0 for the given number of moves, each move
// played as the program plays it (the influence following the stone).
std::unique_ptr<go::GoEngine> played_position(int size, int moves) {
  auto e = std::make_unique<go::GoEngine>();
  e->board_state.board_size = static_cast<std::int16_t>(size);
  e->reset_board_for_size(0);
  e->game_state.play_level = 0;
  e->set_search_budget();
  for (int move = 0; move < moves; ++move) {
    const go::Colour colour = static_cast<go::Colour>(1 + (move & 1));
    const go::Point p = e->choose_computer_move(colour);
    if (p == 0) {
      e->board_state.ko_point = go::NO_POINT;
      continue;
    }
    e->stone_influence_state.track_influence = 1;
    e->put_stone(colour, p);
    e->stone_influence_state.track_influence = 0;
    e->board_state.ko_point = e->evaluation_state.last_ko_point;
  }
  return e;
}

// Arguments: board size, level, moves played before the timed choice.
void choose(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto e = played_position(size, static_cast<int>(state.range(2)));
  e->game_state.play_level = static_cast<std::int16_t>(state.range(1));
  e->set_search_budget();
  for (auto _ : state) benchmark::DoNotOptimize(e->choose_computer_move(go::BLACK));
}
BENCHMARK(choose)
    ->ArgNames({"size", "level", "moves"})
    ->Args({9, 50, 20})
    ->Args({9, 100, 20})
    ->Args({19, 50, 60})
    ->Args({19, 100, 60})
    ->Args({19, 50, 150})
    ->Args({19, 100, 150})
    ->Unit(benchmark::kMillisecond);

}  // namespace
