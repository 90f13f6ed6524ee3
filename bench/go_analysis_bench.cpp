// The position-analysis steps on crowded 19x19 positions (positions per second): link
// templates, units and unit links, radiation and area maps, the strength-map walk and
// the eye analysis, each after the steps it needs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace {

// 140 random legal stones on 19x19, analysed up to the unit links.
std::vector<std::unique_ptr<go::GoEngine>> crowded_positions(int level) {
  std::vector<std::unique_ptr<go::GoEngine>> positions;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    // The product wraps at 32 bits and spreads the small seeds apart: seed 2 becomes 1013904226.
    // The factor is odd, so none of the eight can become 0, a state a xorshift generator never
    // leaves.
    auto e = go::testing::random_position(19, 140, go::testing::Xorshift32{seed * 2654435761u}, level);
    // The timed steps start from what these calls leave behind. A benchmark that times one step
    // alone relies on the earlier ones having run here, in this order.
    e->find_cutting_points();
    e->assess_all_strings();
    e->build_link_templates();
    e->build_units();
    e->build_unit_proximity_list();
    e->build_unit_links();
    // Made-up statuses replace whatever the analysis left, so later steps meet a fixed spread of 0
    // to 100. As 37 and 101 share no factor, 101 points in a row get 101 different values; point 3
    // gets 111 % 101 = 10.
    for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
      e->evaluation_state.stone_status[p] = static_cast<std::uint8_t>((p * 37) % 101);
    }
    positions.push_back(std::move(e));
  }
  return positions;
}

// The positions are built before the clock starts, then visited in turn. A step works on its
// engine in place, so from the ninth pass on it meets a position it has already processed and must
// give sound results when repeated.
template <typename Step>
void run(benchmark::State& state, int level, Step step) {
  const auto positions = crowded_positions(level);
  std::size_t i = 0;
  for (auto _ : state) {
    step(*positions[i % positions.size()]);
    ++i;
  }
  state.counters["positions/s"] = benchmark::Counter(static_cast<double>(i), benchmark::Counter::kIsRate);
}

void BM_CuttingPoints(benchmark::State& s) {
  run(s, 100, [](go::GoEngine& e) { e.find_cutting_points(); });
}
void BM_LinkTemplates(benchmark::State& s) {
  run(s, 100, [](go::GoEngine& e) { e.build_link_templates(); });
}
// The same seeds and stone count as BM_LinkTemplates, but at level 30, so the two figures show
// what the level costs.
void BM_LinkTemplatesSimple(benchmark::State& s) {
  run(s, 30, [](go::GoEngine& e) { e.build_link_templates(); });
}
// Timed as one chain, in the order the set-up uses.
void BM_UnitsProximityAndLinks(benchmark::State& s) {
  run(s, 100, [](go::GoEngine& e) {
    e.build_units();
    e.build_unit_proximity_list();
    e.build_unit_links();
  });
}
// The units are those of the set-up; the loop never rebuilds them.
void BM_UnitEyeScores(benchmark::State& s) {
  run(s, 100, [](go::GoEngine& e) { e.score_unit_eyes(); });
}
void BM_StrengthMapsLevel100(benchmark::State& s) {
  run(s, 100, [](go::GoEngine& e) {
    // Each snapshot must be taken before the next call works on the strength map, or it would hold
    // a later stage. Copying the maps is part of the measured time.
    e.radiate_safe_stones();
    e.area_maps.strength_snapshot1 = e.board_state.strength_map;
    e.extend_strength_map(go::WHITE);
    e.radiate_weak_white_stones();
    e.area_maps.strength_snapshot2 = e.board_state.strength_map;
    e.radiate_all_stones();
    e.extend_strength_map(go::WHITE);
  });
}
void BM_EyeSpace(benchmark::State& s) {
  run(s, 100, [](go::GoEngine& e) {
    // Radiating again on every pass gives the eye analysis a map made from all stones; the figure
    // includes that cost.
    e.radiate_all_stones();
    e.analyse_eye_space();
  });
}
void BM_StatusStrengthAndAreaMaps(benchmark::State& s) {
  run(s, 100, [](go::GoEngine& e) {
    // The edge correction comes last because it adjusts the areas computed just before it.
    e.build_status_strength_max();
    e.compute_area_maps();
    e.correct_area_at_edges();
  });
}

}  // namespace

BENCHMARK(BM_CuttingPoints);
BENCHMARK(BM_LinkTemplates);
BENCHMARK(BM_LinkTemplatesSimple);
BENCHMARK(BM_UnitsProximityAndLinks);
BENCHMARK(BM_UnitEyeScores);
BENCHMARK(BM_StrengthMapsLevel100);
BENCHMARK(BM_EyeSpace);
BENCHMARK(BM_StatusStrengthAndAreaMaps);
