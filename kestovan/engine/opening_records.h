// Records of the opening knowledge: the per-point opening scores with the corner
// patterns' bookkeeping, and the table that maps corner coordinates to board points.
#pragma once

#include <array>
#include <cstdint>

#include "kestovan/engine/point_map.h"

namespace go {

// Score the 9x9 book gives its answer point.
inline constexpr std::int16_t BOOK_HIT_BONUS = 3000;
// Corner coordinates run 0..10 in the symmetry table (0 and W lie on the border).
inline constexpr int CORNER_SPAN = 11;

struct OpeningScores {
  // Per quadrant (point_quadrant: 1..4 the corners, 0 the middle band).
  std::array<std::int16_t, 5> quadrant_stone_count{};
  std::array<std::int16_t, 5> quadrant_has_score{};
  std::int16_t corner_orientation = 0;
  PointMap<std::int16_t> opening_score{};
  std::array<std::int16_t, 5> quadrant_settled{};
  PointMap<std::int16_t> opening_rule_score{};
  // [x][y][orientation]: the board point of corner coordinate (x, y).
  std::array<std::array<std::array<std::int16_t, 8>, CORNER_SPAN>, CORNER_SPAN> corner_symmetry_table{};
};

}  // namespace go
