// Search speed: iterative deepening to a fixed depth on middle-game and endgame
// positions, each from fresh tables, reported as nodes per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "draughts/engine/perft.h"
#include "draughts/engine/search.h"

namespace {

// Each timed pass builds a new engine, parses one position and deepens a ply at a time until the
// position's depth is reached or the search sets its stop flag. The value found at one depth
// centres the window of the next, so the depths depend on each other and must run in order. The
// node count of the last pass feeds both counters.
struct BenchPosition {
  const char* text;
  int depth;
};

// Entries are picked by index, so adding or removing one means changing the DenseRange at the
// registration. The two positions with the fewest pieces go to depth 11, the others to 8.
constexpr BenchPosition POSITIONS[] = {
    {"W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,"
     "19,20",
     8},
    {"W:W27,29,32,33,34,35,38,42,44,45,47,48,49:B2,3,4,5,6,8,9,15,16,17,18,20,23", 8},
    {"W:W27,29,32,34,35,41,42,43,44,45,48:B2,3,4,6,8,14,15,16,17,18,25", 8},
    {"W:W23,29,35,37,43,45:B3,9,11,13,25,27", 11},
    {"W:WK46,28,33,38:BK5,12,17,19", 11},
};

// The computer's iterative deepening without a clock: aspiration windows of 25
// around the last value, re-searched on a fail.
uint64_t search_to_depth(const BenchPosition& p) {
  auto engine = std::make_unique<draughts::Engine>();
  int16_t side = draughts::WHITE;
  std::string error;
  // A position that does not parse counts as 0 nodes.
  if (!draughts::parse_position(p.text, engine->position, side, error)) return 0;
  draughts::SearchState& s = engine->search;
  int16_t value = 0;
  for (int16_t d = 1; d <= p.depth && !s.stop_deepening; ++d) {
    s.iteration_depth = d;
    s.following_pv = 0;
    // Depth 1 has no earlier value to centre on and takes the full window. After a value of 40 the
    // next depth searches from 15 to 65.
    const int16_t alpha = d == 1 ? draughts::WINDOW_LOW : static_cast<int16_t>(value - 25);
    const int16_t beta = d == 1 ? draughts::WINDOW_HIGH : static_cast<int16_t>(value + 25);
    draughts::alpha_beta_search(*engine, side, 0, alpha, beta, d);
    // A value on or outside the window's edge is only a bound, so the same depth is searched again
    // with that side open. With the window 15 to 65, a 70 searches again from 69 upwards and a 10
    // from 11 downwards; the one point of slack keeps the bound itself inside the new window.
    if (s.search_value >= beta)
      draughts::alpha_beta_search(*engine, side, 0, static_cast<int16_t>(s.search_value - 1), draughts::WINDOW_HIGH, d);
    else if (s.search_value <= alpha)
      draughts::alpha_beta_search(*engine, side, 0, draughts::WINDOW_LOW, static_cast<int16_t>(s.search_value + 1), d);
    value = s.search_value;
  }
  return s.nodes_searched;
}

void BM_DraughtsSearch(benchmark::State& state) {
  const BenchPosition& p = POSITIONS[state.range(0)];
  uint64_t nodes = 0;
  for (auto _ : state) {
    nodes = search_to_depth(p);
    benchmark::DoNotOptimize(nodes);
  }
  state.SetLabel(p.text);
  state.counters["nodes"] = static_cast<double>(nodes);
  // The rate multiplies one pass's nodes by the number of passes, which holds only while every
  // pass does the same work.
  state.counters["nodes_per_second"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DraughtsSearch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
