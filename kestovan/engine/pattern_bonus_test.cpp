#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::make_engine;
using testing::setup_position;

TEST(PatternBonus, EmptyBoardScoresThe33PointsAndTheThirdLine) {
  for (int size : {9, 13, 19}) {
    SCOPED_TRACE(size);
    auto e = make_engine(size);
    e->compute_pattern_bonus();
    for (int y = 1; y <= size; ++y) {
      for (int x = 1; x <= size; ++x) {
        const int line_x = std::min(x, size + 1 - x), line_y = std::min(y, size + 1 - y);
        const int line = std::min(line_x, line_y);
        int expected = 0;
        if (line == 3) expected = 200;                     // S4
        if (line_x == 3 && line_y == 3) expected += 1000;  // S3, once per corner
        EXPECT_EQ(e->pattern_bonus.pattern_bonus[e->point_at(x, y)], expected) << x << "," << y;
      }
    }
  }
}

TEST(PatternBonus, StrengthDropIsLargestWhereStrengthHalved) {
  const struct {
    int before, now, drop;
    // clang-format off
  } cases[] = {
      {80, 90, 0},    // strength rose
      {80, 80, 0},    // unchanged
      {80, 40, 64},   // halved: 2 * (80 * 40 / 100)
      {80, 20, 32},   // 2 * (80 * 20 / 100)
      {80, 60, 32},   // as far above the half as 20 is below
      {100, 50, 100},
      {60, 30, 36},
      // clang-format on
      {0, 0, 0},
  };
  auto e = make_engine(9);
  const Point p = e->point_at(5, 5);
  for (const auto& c : cases) {
    e->eye_tables.eye_strength_black[p] = static_cast<std::uint8_t>(c.before);
    e->board_state.strength_map[BLACK][p] = static_cast<std::uint8_t>(c.now);
    e->eye_tables.eye_strength_white[p] = static_cast<std::uint8_t>(c.before);
    e->board_state.strength_map[WHITE][p] = static_cast<std::uint8_t>(c.now);
    e->compute_pattern_bonus();
    EXPECT_EQ(e->pattern_bonus.black_strength_drop[p], c.drop) << c.before << " " << c.now;
    EXPECT_EQ(e->pattern_bonus.white_strength_drop[p], c.drop) << c.before << " " << c.now;
  }
}

TEST(PatternBonus, DropsBesideTwoEyeSpacePoints) {
  // Black at (5, 5): strength 80 before, 40 now, a drop of 2 * (80 * 40 / 100) = 64, with
  // black eye space above and below: 2 * 64 + 5 * 2 = 138. White at (2, 5): 60 before, 30
  // now, a drop of 36, eye space above and below: 36 + 5 * 2 = 46, but only while its white
  // eye region is worth less than 35.
  auto e = make_engine(9);
  auto& b = e->board_state;
  auto& eyes = e->eye_tables;
  const Point p = e->point_at(5, 5), q = e->point_at(2, 5);
  eyes.eye_strength_black[p] = 80;
  b.strength_map[BLACK][p] = 40;
  b.eye_space[BLACK][e->point_at(5, 4)] = b.eye_space[BLACK][e->point_at(5, 6)] = 20;
  eyes.eye_strength_white[q] = 60;
  b.strength_map[WHITE][q] = 30;
  b.eye_space[WHITE][e->point_at(2, 4)] = b.eye_space[WHITE][e->point_at(2, 6)] = 20;
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[p], 138);
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[q], 46);
  b.eye_region_id[WHITE][q] = 1;
  e->region_claims.region_value[1] = 34;
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[q], 46);
  e->region_claims.region_value[1] = 35;
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[q], 0);
  // One eye-space neighbour is not enough.
  b.eye_space[BLACK][e->point_at(5, 6)] = 0;
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[p], 0);
}

TEST(PatternBonus, FirstLinePointUnderABlackStoneBesideWhite) {
  // S1 at (5, 1): black (4, 2) and white (4, 1), (6, 1) free of white neighbours, both
  // strengths above 50: +201. Everything else at the point is the same when the black
  // strength is exactly 50, which is not above 50.
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, testing::corner_diagram(9, {"...O", "...X"}));
  const Point p = e->point_at(5, 1);
  auto bonus_with = [&](int black_strength) {
    e->board_state.strength_map[BLACK][p] = static_cast<std::uint8_t>(black_strength);
    e->board_state.strength_map[WHITE][p] = 60;
    e->compute_pattern_bonus();
    return e->pattern_bonus.pattern_bonus[p];
  };
  EXPECT_EQ(bonus_with(60) - bonus_with(50), 201);
}

TEST(PatternBonus, ImmediateCaptureEarnsTheMaterialRiseLessOneStone) {
  // (2, 3) captures (2, 2) and stands with four liberties: the material balance rises
  // by 189 (the three capturers gain liberties, the new stone counts 99), so 89.
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, testing::corner_diagram(9, {".X.......", "XOX......", ".........", ".........", "....X...."}));
  const auto before = std::make_unique<GoEngine>(*e);
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[e->point_at(2, 3)], 89);
  EXPECT_EQ(testing::position_difference(*before, *e, {.influence = true}), "");

  // Taking a ko leaves the stone with one liberty: no gain.
  setup_position(*e, testing::corner_diagram(9, {".XO......", "XO.O.....", ".XO......"}));
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[e->point_at(3, 2)], 0);
}

TEST(PatternBonus, NeighbourFlagsAndEyeGaps) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, testing::corner_diagram(9, {".........", ".X.O.....", "........."}));
  const Point between = e->point_at(3, 2), above_black = e->point_at(2, 1), gap = e->point_at(6, 6);
  e->board_state.area_space[BLACK][gap] = 20;
  e->area_maps.area_map[BLACK][gap] = 49;
  e->compute_pattern_bonus();
  const auto& pb = e->pattern_bonus;
  EXPECT_EQ(pb.no_white_neighbour[between], 0);
  EXPECT_EQ(pb.no_black_neighbour[between], 0);
  EXPECT_EQ(pb.no_white_neighbour[above_black], 1);
  EXPECT_EQ(pb.no_black_neighbour[above_black], 0);
  EXPECT_EQ(pb.no_white_neighbour[e->point_at(2, 2)], 0);  // a stone
  EXPECT_EQ(pb.eye_gap_mark[gap], 100);
  e->area_maps.area_map[BLACK][gap] = 50;  // "below 50" is strict
  e->compute_pattern_bonus();
  EXPECT_EQ(pb.eye_gap_mark[gap], 0);
}

TEST(PatternBonus, WhiteNextToAnOwnAreaRewardsTheDrop) {
  // S5: a white stone on one side and own area space on the other scores four times the
  // drop of own strength, in each rotation where the shape stands (here one).
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, testing::corner_diagram(9, {".........", ".........", ".........", "...O....."}));
  const Point p = e->point_at(5, 4);
  e->board_state.area_space[BLACK][e->point_at(6, 4)] = 20;
  // Strength 50 before (not above 50, so S6 stays out), 25 now: a drop of 24.
  e->eye_tables.eye_strength_black[p] = 50;
  e->board_state.strength_map[BLACK][p] = 25;
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.black_strength_drop[p], 24);
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[p], 4 * 24);
}

}  // namespace
}  // namespace go

namespace go {
namespace {

TEST(PatternBonus, ContestedPointsScoreTheOpponentsAreaAndOwnEyeGaps) {
  // Both colours strong at (5, 5): S8 pays 40 for each empty neighbour in the
  // opponent's area. With own eye strength there too, S7 adds the eye gaps around it.
  auto e = make_engine(9);
  const Point p = e->point_at(5, 5);
  e->board_state.strength_map[BLACK][p] = 60;
  e->board_state.strength_map[WHITE][p] = 60;
  for (auto [x, y] : {std::pair{6, 5}, {5, 6}, {6, 6}}) e->area_maps.area_map[WHITE][e->point_at(x, y)] = 10;
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[p], 3 * 40);

  e->eye_tables.eye_strength_black[p] = 60;                  // unchanged strength: no drop
  e->board_state.area_space[BLACK][e->point_at(5, 4)] = 20;  // an eye gap above
  e->compute_pattern_bonus();
  EXPECT_EQ(e->pattern_bonus.eye_gap_mark[e->point_at(5, 4)], 100);
  EXPECT_EQ(e->pattern_bonus.pattern_bonus[p], 3 * 40 + 100);
}

}  // namespace
}  // namespace go
