// Random playouts on 19x19 with put and take-back (stones per second), and the
// tactical assessment of crowded 19x19 positions (positions per second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace {

// Two kinds of engine work are timed: random games whose stones are all put and then taken back,
// and the assessment of every string on crowded boards prepared beforehand. A playout run keeps
// one engine throughout, so each pass has to hand an empty board to the next. The two playout
// benchmarks differ only in the influence switch, and the gap between them is the price of
// tracking.
void playouts(benchmark::State& state, bool track_influence) {
  auto engine = std::make_unique<go::GoEngine>();
  engine->board_state.board_size = 19;
  engine->reset_board_for_size(0);
  engine->stone_influence_state.track_influence = track_influence ? 1 : 0;
  // The generator lives outside the loop, so successive passes play different games, while the
  // fixed seed repeats the same series in every run.
  go::testing::Xorshift32 rng{2463534242u};
  std::int64_t stones = 0;
  for (auto _ : state) {
    // One playout of up to 250 random legal stones, then all taken back.
    int put = 0;
    for (int move = 0; move < 250; ++move) {
      const go::Colour colour = static_cast<go::Colour>(1 + (move & 1));
      go::Point p = 0;
      // Point 0 stands for "none found". Occupied or forbidden points use up tries, so a crowded
      // board may yield nothing in 20.
      for (int tries = 0; tries < 20 && p == 0; ++tries) {
        const go::Point q = engine->point_at(1 + rng.below(19), 1 + rng.below(19));
        if (engine->check_move(colour, q) == go::MOVE_LEGAL) p = q;
      }
      // Ending early is normal, which is why the stones are counted instead of assuming 250.
      if (p == 0) break;
      engine->put_stone(colour, p);
      // The ko point left by the put is carried to the board by hand, so that the next check_move
      // judges against it.
      engine->board_state.ko_point = engine->evaluation_state.last_ko_point;
      ++put;
    }
    for (int i = 0; i < put; ++i) engine->take_back_stone();
    // The last ko copied above would otherwise linger and could forbid a point on the empty board.
    engine->board_state.ko_point = go::NO_POINT;
    // Only puts are counted, though the time also covers the legality checks and the take-backs.
    stones += put;
  }
  state.counters["stones/s"] = benchmark::Counter(static_cast<double>(stones), benchmark::Counter::kIsRate);
}

void BM_PlayoutsPutAndTakeBack(benchmark::State& state) { playouts(state, false); }
void BM_PlayoutsWithInfluenceTracking(benchmark::State& state) { playouts(state, true); }

// Crowded middle-game positions: 140 random legal stones on 19x19, several seeds.
std::vector<std::unique_ptr<go::GoEngine>> crowded_positions() {
  std::vector<std::unique_ptr<go::GoEngine>> positions;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    // Fixed seeds give the same eight boards in every run, so figures can be compared.
    auto engine = go::testing::random_position(19, 140, go::testing::Xorshift32{seed * 2654435761u});
    positions.push_back(std::move(engine));
  }
  return positions;
}

void BM_AssessAllStringsLevel100(benchmark::State& state) {
  const auto positions = crowded_positions();
  std::size_t i = 0;
  for (auto _ : state) {
    // From the ninth pass on, a board is assessed again with its earlier results still in place.
    positions[i % positions.size()]->assess_all_strings();
    ++i;
  }
  state.counters["positions/s"] = benchmark::Counter(static_cast<double>(i), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_PlayoutsPutAndTakeBack);
BENCHMARK(BM_AssessAllStringsLevel100);
BENCHMARK(BM_PlayoutsWithInfluenceTracking);
