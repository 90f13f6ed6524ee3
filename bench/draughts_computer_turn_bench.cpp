// The depth the computer's turn reaches in the default time per move (50 moves in
// 600 seconds, move 1: a target of 6 seconds), on the real clock, without a book. The
// suite's smoke run (MORVA_BENCH_SMOKE set) plays 50 moves in 50 seconds instead.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "draughts/engine/computer_turn.h"
#include "draughts/engine/perft.h"

namespace {

using namespace draughts;

constexpr const char* POSITIONS[] = {
    "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"
    "20",
    "W:W27,29,32,33,34,35,38,42,44,45,47,48,49:B2,3,4,5,6,8,9,15,16,17,18,20,23",
    "W:W23,29,35,37,43,45:B3,9,11,13,25,27",
};

class WallClock : public TurnHost {
 public:
  int32_t read_time() override {
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  }
};

void BM_DepthInDefaultTime(benchmark::State& state) {
  const char* text = POSITIONS[state.range(0)];
  auto book = std::make_unique<OpeningBook>();
  int depth = 0;
  uint64_t nodes = 0;
  for (auto _ : state) {
    auto engine = std::make_unique<Engine>();
    WallClock clock;
    engine->host = &clock;
    int16_t side = WHITE;
    std::string error;
    if (!parse_position(text, engine->position, side, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine->clock.turn_start_time = clock.read_time();
    const int32_t seconds = std::getenv("MORVA_BENCH_SMOKE") != nullptr ? 50 : 600;
    const TimeBudget budget = compute_time_budget(50, seconds, 0, 1);
    int16_t estimate = 0;
    choose_computer_move(*engine, *book, side, budget, estimate);
    const SearchState& s = engine->search;
    depth = s.search_abort_reason != 0 ? s.iteration_depth - 1 : s.iteration_depth;
    nodes = s.nodes_searched;
  }
  state.SetLabel(text);
  state.counters["depth"] = depth;
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_DepthInDefaultTime)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
