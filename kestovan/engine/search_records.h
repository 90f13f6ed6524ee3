// Records of the move choice: the move search's tables and the pattern bonus.
#pragma once

#include <array>
#include <cstdint>

#include "kestovan/engine/capacity.h"
#include "kestovan/engine/point_map.h"

namespace go {

// Budgets: the fuller candidate rules run from this budget on (every level below 100
// uses the simple rules).
inline constexpr std::int16_t FULL_SEARCH_BUDGET = 1000;
inline constexpr std::int16_t FULLER_RULES_BUDGET = 361;
// A move worth less than this is not worth playing: the computer passes.
inline constexpr std::int16_t PASS_BELOW_VALUE = 2;

struct SearchState {
  std::int16_t search_budget = FULL_SEARCH_BUDGET;
  std::int16_t trial_ko_point = -1;
  PointMap<std::int16_t> liberty_weight{};
  PointMap<std::int16_t> pressure_term{};
  std::int16_t best_value = 0;
  PointMap<std::uint8_t> examined{};
  std::int16_t base_score = 0;
  std::array<std::uint8_t, 5> quadrant_scored{};
  // Unit numbers are 16-bit, as in the unit reach maps they copy; SEVERAL_UNITS where
  // two or more units reach.
  ColourMaps<std::uint16_t> unit_reach_copy{};
  PointMap<std::uint8_t> pressure_map{};
  PointMap<std::int16_t> move_value{};
  PointMap<std::uint8_t> base_pressure_map{};
  std::array<std::int16_t, BOARD_POINTS> candidate_list{};  // ended by -1
  PointMap<std::uint8_t> weak_stone_spread{};
  std::int16_t last_pressure_gain = 0;
  PointMap<std::uint8_t> candidate_zone{};
  // Raised by every clear of the board, so that an aborted search can tell whether the
  // aborting command rebuilt the position (a load or new game may keep the move number
  // and the board size).
  std::uint32_t position_generation = 0;
};

struct PatternBonus {
  PointMap<std::uint8_t> eye_gap_mark{};
  PointMap<std::uint8_t> no_white_neighbour{};
  PointMap<std::uint8_t> no_black_neighbour{};
  PointMap<std::uint8_t> black_strength_drop{};
  PointMap<std::uint8_t> white_strength_drop{};
  PointMap<std::int16_t> pattern_bonus{};
};

}  // namespace go
