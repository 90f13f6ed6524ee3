// Eye-region and area-region values on shapes cut out of a board full of black stones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

// A 9x9 board of black stones with the shape's '.' points empty and in black's eye
// and area space; returns the engine and the first empty point in point order.
std::unique_ptr<GoEngine> shape_engine(const std::vector<std::string>& shape, Point& seed) {
  std::vector<std::string> rows(9, std::string(9, 'X'));
  for (std::size_t y = 0; y < shape.size(); ++y) {
    for (std::size_t x = 0; x < shape[y].size(); ++x) {
      if (shape[y][x] == '.') rows[y + 2][x + 2] = '.';
    }
  }
  auto e = testing::engine_for(rows);
  seed = NO_POINT;
  for (Point p = e->board_state.last_point; p >= e->board_state.first_point; --p) {
    if (e->board_state.board[p] != EMPTY) continue;
    e->board_state.eye_space[BLACK][p] = 20;
    e->board_state.area_space[BLACK][p] = 20;
    seed = p;
  }
  return e;
}

TEST(RegionValues, EyeRegionBySizeAndShape) {
  struct Case {
    const char* name;
    std::vector<std::string> shape;
    int weight;
    int value;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"one point", {"."}, 100, 20},
      {"one point, weight 60", {"."}, 60, 20},  // 40 * 20 / 100 + 60 * 20 / 100
      {"one point, weight 10", {"."}, 10, 20},
      {"two", {".."}, 100, 21},
      {"three", {"..."}, 100, 22},
      {"straight four", {"...."}, 100, 40},
      {"straight four, weight 60", {"...."}, 60, 42},  // 40 * 45 / 100 + 60 * 40 / 100
      {"T four", {"...", "x.x"}, 100, 25},
      {"square four", {"..", ".."}, 100, 23},
      {"L four", {"...", ".xx"}, 100, 40},
      {"five in a line", {"....."}, 100, 46},
      {"bulky five", {"...", ".."}, 100, 24},    // one end point only
      {"T five", {"....", "x.xx"}, 100, 44},
      {"cross five", {"x.x", "...", "x.x"}, 100, 22},  // 24, centre open on four sides
      {"2x3 rectangle", {"...", "..."}, 100, 40},
      {"six in a line", {"......"}, 100, 47},
      {"2x4 rectangle", {"....", "...."}, 100, 64},
      // clang-format on
      // An 8-point region with a point enclosed by the space on all four sides: 64 - 8,
      // and that point has four empty neighbours, so 2 more: 54.
      {"eight with an inner point", {"x.x", "...", "x.x", "x.x", "x.x", "x.x"}, 100, 54},
      {"cross of eight", {"xx.xx", "xx.xx", ".....", "xx.xx"}, 100, 54},
  };
  for (const Case& c : cases) {
    Point seed = NO_POINT;
    auto e = shape_engine(c.shape, seed);
    e->evaluation_state.size_blend_weight = static_cast<std::int16_t>(c.weight);
    e->evaluation_state.shape_penalty_weight = static_cast<std::int16_t>(c.weight);
    EXPECT_EQ(e->value_eye_region(seed, BLACK, 1), c.value) << c.name;
  }
}

TEST(RegionValues, FillNumbersTheRegionAndClearsItsMarks) {
  Point seed = NO_POINT;
  auto e = shape_engine({"...", "x.x", "x.."}, seed);
  e->value_eye_region(seed, BLACK, 7);
  EXPECT_EQ(e->region_claims.region_size[7], 6);
  int numbered = 0;
  for (Point p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    if (e->board_state.eye_region_id[BLACK][p] == 7) ++numbered;
    EXPECT_EQ(e->board_state.scratch_marks[p], 0);
    EXPECT_EQ(e->board_state.eye_region_id[WHITE][p], 0);
  }
  EXPECT_EQ(numbered, 6);
}

TEST(RegionValues, ApproachPointsCutOnlyValuesOfTwentyFiveOrMore) {
  struct Case {
    std::vector<std::string> shape;
    int value;
  };
  const std::vector<Case> cases = {
      {{"..", ".."}, 23},    // square four stays 23
      {{"...."}, 26},        // 40 - 14
      {{"...", "x.x"}, 21},  // 25 becomes 21
      {{"."}, 20},
  };
  for (const Case& c : cases) {
    Point seed = NO_POINT;
    auto e = shape_engine(c.shape, seed);
    // An approach point beside the region's first point.
    e->eye_tables.approach_point[seed - e->board_state.stride] = 3;
    EXPECT_EQ(e->value_eye_region(seed, BLACK, 1), c.value) << c.shape[0];
  }
}

TEST(RegionValues, OpenShapesOnTheSecondLineAndInTheMiddle) {
  // On an empty board the points have four empty neighbours: flagged and lowered.
  auto e = testing::make_engine(9);
  const Point centre = e->point_at(5, 5);
  e->board_state.eye_space[BLACK][centre] = 20;
  e->board_state.eye_space[BLACK][centre + 1] = 20;
  // Two points, each with four empty neighbours: 21 - 2.
  EXPECT_EQ(e->value_eye_region(centre, BLACK, 1), 19);
  // A straight four on the open board: flagged (four empty neighbours, two in the
  // space, empty diagonals): 40 - 14 - 2.
  for (int x = 2; x <= 5; ++x) e->board_state.eye_space[WHITE][e->point_at(x, 7)] = 20;
  EXPECT_EQ(e->value_eye_region(e->point_at(2, 7), WHITE, 2), 24);
}

TEST(RegionValues, AreaRegionBySizeAndInnerEye) {
  struct Case {
    std::vector<std::string> shape;
    int inner_eye_value;  // 0: no eye region inside
    int value;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {{"..."}, 0, 20},   {{"..."}, 22, 40 - 22}, {{".."}, 21, 20 - 21},
      {{"..", ".."}, 0, 20}, {{"...."}, 0, 40},  {{"....."}, 0, 50},
      {{"....."}, 46, 50 - 46},
      // clang-format on
  };
  for (const Case& c : cases) {
    Point seed = NO_POINT;
    auto e = shape_engine(c.shape, seed);
    if (c.inner_eye_value > 0) {
      e->board_state.eye_region_id[BLACK][seed] = 3;
      e->region_claims.region_value[3] = static_cast<std::int16_t>(c.inner_eye_value);
    }
    EXPECT_EQ(e->value_area_region(seed, BLACK, 4), c.value) << c.shape[0] << " " << c.inner_eye_value;
    EXPECT_EQ(e->board_state.area_region_id[BLACK][seed], 4);
  }
}

}  // namespace
}  // namespace go
