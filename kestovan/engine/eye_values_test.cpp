// Eye values, eye potentials and unit eye scores on small diagrams and hand-set maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::engine_for;
using testing::expect_restores;

// Checks the shape table on which mark_solid_shapes and the loose score depend. If a free cell
// were missing, a larger string could match and the mark of its first stone would no longer stand
// for the whole string.
TEST(EyeTables, SolidShapesAreBorderedByTheirFreeCells) {
  for (const auto& shape : SOLID_SHAPES) {
    std::set<std::pair<int, int>> own, free, border;
    for (int i = 0; i < shape.own_count; ++i)
      own.insert({shape.own[static_cast<std::size_t>(i)].dx, shape.own[static_cast<std::size_t>(i)].dy});
    for (int i = 0; i < shape.free_count; ++i)
      free.insert({shape.free[static_cast<std::size_t>(i)].dx, shape.free[static_cast<std::size_t>(i)].dy});
    for (auto [x, y] : own) {
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (!own.count({x + dx, y + dy})) border.insert({x + dx, y + dy});
      }
    }
    // A cell listed twice would collapse in the set and make it smaller than own_count.
    EXPECT_EQ(own.size(), static_cast<std::size_t>(shape.own_count));
    EXPECT_EQ(free, border);
    // The scan places this cell on a stone before it tries a shape, so a shape without it could
    // not be found reliably.
    EXPECT_TRUE(own.count({0, 0}));
  }
}

// Every point is settled by mark_uncontested_point, so none is rated and the approach pass does
// not run at all.
TEST(EyeValues, EmptyBoardIsUncontestedForBoth) {
  auto e = engine_for(corner_diagram(9, {}));
  testing::run_analysis(*e);
  const auto& t = e->eye_tables;
  for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    if (e->board_state.board[p] != EMPTY) continue;
    for (int c = BLACK; c <= WHITE; ++c) {
      EXPECT_EQ(t.eye_value[c][p], 100);
      EXPECT_EQ(t.eye_potential[c][p], 100);
    }
    EXPECT_EQ(t.approach_point[p], 0);
  }
}

// Strength at (7,7) is two steps away from (5,5) and is not read, while (6,6) is one of its
// diagonals. White stays decided in the second half because only white strength was added, but the
// result drops to 0 since both colours are needed.
TEST(EyeValues, UncontestedPointNeedsNoOpponentStrengthAround) {
  auto e = engine_for(corner_diagram(9, {}));
  auto& s = e->board_state.strength_map;
  const Point p = e->point_at(5, 5);
  s[WHITE][e->point_at(7, 7)] = 50;  // not a neighbour: black is still decided
  EXPECT_EQ(e->mark_uncontested_point(p), 1);
  s[WHITE][e->point_at(6, 6)] = 50;  // a diagonal neighbour: black is not
  // The method never writes a zero, so the 100s of the first call would otherwise remain and hide
  // the change.
  e->eye_tables.eye_value.fill_points(0);
  e->eye_tables.eye_potential.fill_points(0);
  EXPECT_EQ(e->mark_uncontested_point(p), 0);
  EXPECT_EQ(e->eye_tables.eye_value[BLACK][p], 0);
  EXPECT_EQ(e->eye_tables.eye_value[WHITE][p], 100);
}

// Follows the contested mark from the method that sets it to the rating that replaces it with 0.
// The white stone is at (5,4), directly beside the point.
TEST(EyeValues, AnOpponentStoneBesideMarksThePointContested) {
  auto e = engine_for(corner_diagram(9, {"", "", "", "....O"}));
  // With strength on the point itself the side loop would not start and the mark would not be set.
  e->board_state.strength_map.fill_points(0);
  const Point p = e->point_at(5, 5);
  EXPECT_EQ(e->mark_uncontested_point(p), 0);
  EXPECT_EQ(e->eye_tables.eye_value[BLACK][p], EYE_CONTESTED);
  e->rate_eye_point(p);
  EXPECT_EQ(e->eye_tables.eye_value[BLACK][p], 0);
}

// A black grade of an interior point, white strength 9 at its four diagonals: 80
// (at most 40 everywhere); with three of them on dead-neighbour points the strength
// there counts a tenth (0), enough diagonals pass for 100.
TEST(EyeValues, DeadNeighbourMarksCutTheWhiteStrength) {
  // With no marks d0 is 0 and d40 is 4, so the grade is 80. With three marks, 9 * 10 / 100 is 0 at
  // three diagonals, and d0 = 3 meets the three that an interior point needs.
  for (const int marked : {0, 3}) {
    auto e = engine_for(corner_diagram(9, {}));
    auto& w = e->board_state.strength_map[WHITE];
    w.fill_points(0);
    const Point p = e->point_at(5, 5);
    const Point diagonals[4] = {e->point_at(4, 4), e->point_at(6, 4), e->point_at(4, 6), e->point_at(6, 6)};
    for (const Point q : diagonals) w[q] = 9;
    for (int i = 0; i < marked; ++i) e->link_templates.dead_neighbour_mark[diagonals[i]] = 1;
    e->rate_eye_point(p);
    EXPECT_EQ(e->eye_tables.eye_value[BLACK][p], marked ? 100 : 80) << marked;
  }
}

// On the first line every diagonal must pass where an interior point needs three.
TEST(EyeValues, FirstLineNeedsAllDiagonals) {
  struct Case {
    int x, y;
    int strong_diagonals;  // diagonals with white strength 50
    int expected;
  };
  // Grade 40 asks one diagonal fewer.
  const Case cases[] = {{5, 5, 1, 100}, {5, 5, 2, 40}, {5, 5, 3, 0}, {5, 1, 0, 100}, {5, 1, 1, 40}, {5, 1, 2, 0}};
  for (const auto& c : cases) {
    auto e = engine_for(corner_diagram(9, {}));
    auto& w = e->board_state.strength_map[WHITE];
    w.fill_points(0);
    const Point p = e->point_at(c.x, c.y);
    int set = 0;
    for (int d = 4; d < 8 && set < c.strong_diagonals; ++d) {
      const Point q = static_cast<Point>(p + e->board_state.dir_offset[static_cast<std::size_t>(d)]);
      // Diagonals across the edge are skipped without being counted, so strong_diagonals is the
      // number on the board.
      if (e->board_state.board[q] != EMPTY) continue;
      w[q] = 50;
      // Both snapshots get the same strength; otherwise the second one would still look empty and
      // give 60 where the table expects 40 or 0.
      e->area_maps.strength_snapshot1[WHITE][q] = 50;
      e->area_maps.strength_snapshot2[WHITE][q] = 50;
      ++set;
    }
    e->rate_eye_point(p);
    EXPECT_EQ(e->eye_tables.eye_value[BLACK][p], c.expected) << c.x << "," << c.y << " " << c.strong_diagonals;
  }
}

TEST(EyeValues, FalseEyeClearingLeavesThePointItself) {
  // Pins down that the pass clears the sides of the false point and not the point itself, which is
  // easy to reverse by mistake.
  auto e = engine_for(corner_diagram(9, {"", "", "", "...O.O"}));
  // The pass ignores stones whose status is STATUS_DIES, so the statuses must be worked out first.
  e->assess_all_strings();
  // Starting from 100 everywhere makes each zero the work of the pass under test.
  e->eye_tables.eye_value.fill_points(100);
  e->clear_false_eye_neighbours();
  const auto& v = e->eye_tables.eye_value[BLACK];
  // (5,5) has two safe white diagonals: its neighbours lose their value, it keeps its own.
  EXPECT_EQ(v[e->point_at(5, 5)], 100);
  EXPECT_EQ(v[e->point_at(5, 6)], 0);
  EXPECT_EQ(v[e->point_at(4, 5)], 0);
  EXPECT_EQ(v[e->point_at(6, 5)], 0);
  EXPECT_EQ(v[e->point_at(8, 8)], 100);
}

// Level 40 is the last one with the simple rating, which knows only 0 and 100 and leaves no
// approach points.
TEST(EyeValues, SimpleRatingAtLevelForty) {
  auto e = engine_for(corner_diagram(9, {"", ".XXX", ".X.X", ".XXX", "", "", "....O"}), 40);
  testing::run_analysis(*e);
  const auto& t = e->eye_tables;
  for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    EXPECT_TRUE(t.eye_value[BLACK][p] == 0 || t.eye_value[BLACK][p] == 100);
    EXPECT_TRUE(t.eye_value[WHITE][p] == 0 || t.eye_value[WHITE][p] == 100);
    EXPECT_EQ(t.approach_point[p], 0);
  }
  EXPECT_EQ(t.eye_value[BLACK][e->point_at(3, 3)], 100);
  // All eight neighbours are black, so the sum against white is 4 * 4 + 4 * 2 = 24, far above the
  // limit of 2.
  EXPECT_EQ(t.eye_value[WHITE][e->point_at(3, 3)], 0);
}

// Every turn must be matched by one of the four orientations, so a mistake in one of them shows up
// under its own k.
TEST(EyeValues, ShapeCapsOnBlackEyes) {
  // Each shape also turned a quarter, a half and three quarters round the board.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    auto at_xy = [&](const GoEngine& g, int x, int y) {
      const auto [tx, ty] = testing::transform_xy(9, x, y, k);
      return g.point_at(tx, ty);
    };
    // Shape 2: a black stone with a white stone to its left and open space to the right.
    auto e = engine_for(testing::transform_diagram(corner_diagram(9, {"", "", "", "...OX"}), k));
    e->eye_tables.eye_value[BLACK].fill_points(100);
    e->cap_eye_values_by_shape();
    const auto& v = e->eye_tables.eye_value[BLACK];
    for (auto [x, y] : {std::pair{6, 4}, {6, 5}, {6, 3}, {7, 5}, {7, 4}, {7, 3}})
      EXPECT_EQ(v[at_xy(*e, x, y)], 40) << x << y;
    // Three steps from the black stone is outside the shape, so the cap must not reach it.
    EXPECT_EQ(v[at_xy(*e, 8, 4)], 100);
    // Shape 1: two black stones on the second line, a white stone above the gap between
    // them, the first line below empty.
    auto f = engine_for(testing::transform_diagram(corner_diagram(9, {"", "", "", "", "", "", "....O", "...X.X"}), k));
    f->eye_tables.eye_value[BLACK].fill_points(100);
    f->cap_eye_values_by_shape();
    // The centre is the gap at (5,8). The capped cells lie two to each side of it on the first
    // line, and the point straight below it keeps its value.
    EXPECT_EQ(f->eye_tables.eye_value[BLACK][at_xy(*f, 7, 9)], 60);
    EXPECT_EQ(f->eye_tables.eye_value[BLACK][at_xy(*f, 3, 9)], 60);
    EXPECT_EQ(f->eye_tables.eye_value[BLACK][at_xy(*f, 5, 9)], 100);
  }
}

// Units assigned by hand, so that each rule sees exactly the contacts it is about.
void assign_units(GoEngine& e, const std::vector<std::vector<std::pair<int, int>>>& units, int black_units) {
  auto& t = e.unit_table;
  auto& b = e.board_state;
  b.unit_of_point.fill_points(0);
  t.unit_count = static_cast<std::int16_t>(units.size());
  t.black_unit_count = static_cast<std::int16_t>(black_units);
  int n = 0;
  for (std::size_t u = 0; u < units.size(); ++u) {
    const auto index = u + 1;
    // Each unit occupies an unbroken run of unit_stones, with both ends included.
    t.unit_first_stone[index] = static_cast<std::int16_t>(n + 1);
    std::set<Point> heads;
    for (auto [x, y] : units[u]) {
      const Point s = e.point_at(x, y);
      t.unit_stones[static_cast<std::size_t>(++n)] = s;
      b.unit_of_point[s] = static_cast<std::uint16_t>(index);
      heads.insert(e.game_state.string_head[s]);
    }
    t.unit_last_stone[index] = static_cast<std::int16_t>(n);
    t.unit_string_count[index] = static_cast<std::int16_t>(heads.size());
  }
}

TEST(UnitEyeScores, TwoStoneStringWithOneCountingStoneScoresZero) {
  // (3,3) touches the other units (2,2) and (2,4) diagonally; (4,3) touches none.
  auto e = engine_for(corner_diagram(9, {"", ".X", "..XX", ".X"}));
  e->assess_all_strings();
  assign_units(*e, {{{3, 3}, {4, 3}}, {{2, 2}}, {{2, 4}}}, 3);
  // Scoring puts trial stones on the board and takes them back, hence the check around the call.
  expect_restores(*e, "score_unit_eyes", [&] { e->score_unit_eyes(); });
  EXPECT_EQ(e->eye_tables.unit_eye_score_loose[1], 0);
  EXPECT_EQ(e->eye_tables.unit_eye_score_strict[1], 0);
  // The single stones each count once: 20, or 12 where the diagonal pair rule applies.
  EXPECT_NE(e->eye_tables.unit_eye_score_loose[2], 0);
}

TEST(UnitEyeScores, CountsGiveTheirScores) {
  struct Case {
    const char* name;
    std::vector<std::string> top_rows;
    int loose, strict;
  };
  // With no other unit on the board every stone counts. Five in a line give 10 * 5 = 50 and 8 * 5
  // = 40. The square gives 8 * 4 = 32 strict, but its loose 40 is replaced by the mark 20.
  const Case cases[] = {
      {"a lone stone", {"", "", "", "....X"}, 20, 20},
      {"a line of five", {"", "", "", "..XXXXX"}, 50, 40},
      {"a square of four: the solid mark", {"", "", "", "...XX", "...XX"}, 20, 32},
  };
  for (const auto& c : cases) {
    auto e = engine_for(corner_diagram(9, c.top_rows));
    e->assess_all_strings();
    e->build_link_templates();
    e->build_units();
    // The expectations read unit 1 only, so they mean something only if all stones were joined
    // into that unit.
    ASSERT_EQ(e->unit_table.unit_count, 1) << c.name;
    e->score_unit_eyes();
    EXPECT_EQ(e->eye_tables.unit_eye_score_loose[1], c.loose) << c.name;
    EXPECT_EQ(e->eye_tables.unit_eye_score_strict[1], c.strict) << c.name;
  }
}

TEST(UnitEyeScores, DiagonalPairsOfSingleStonesScoreTwelve) {
  struct Case {
    const char* name;
    std::vector<std::string> top_rows;
    bool strict_twelve, loose_twelve;
  };
  // White pairs change the strict score and an open black pair the loose one. The black stones
  // have more than two liberties each, so the hemmed case does not apply.
  const Case cases[] = {
      {"two white stones diagonal", {"", "", "", "....O", ".....O"}, true, false},
      {"two black stones diagonal", {"", "", "", "....X", ".....X"}, false, true},
      {"two white stones a gap apart", {"", "", "", "...O.O"}, true, false},
  };
  for (const auto& c : cases) {
    auto e = engine_for(corner_diagram(9, c.top_rows));
    e->assess_all_strings();
    // Each stone becomes a unit of its own, because the pair rule applies only between different
    // units.
    std::vector<std::vector<std::pair<int, int>>> units;
    for (int y = 1; y <= 9; ++y) {
      for (int x = 1; x <= 9; ++x) {
        if (e->board_state.board[e->point_at(x, y)] != EMPTY) units.push_back({{x, y}});
      }
    }
    const bool black = e->board_state.board[e->point_at(units[0][0].first, units[0][0].second)] == BLACK;
    // The stones of a case share one colour, so either both units are black or neither is.
    assign_units(*e, units, black ? 2 : 0);
    e->score_unit_eyes();
    const auto& t = e->eye_tables;
    EXPECT_EQ(t.unit_eye_score_strict[1] == 12 && t.unit_eye_score_strict[2] == 12, c.strict_twelve) << c.name;
    EXPECT_EQ(t.unit_eye_score_loose[1] == 12 && t.unit_eye_score_loose[2] == 12, c.loose_twelve) << c.name;
  }
}

TEST(UnitEyeScores, LoneStoneThatCanLinkToSafeStonesScoresZeroStrict) {
  // A stone at (5,5) beside (5,4) would touch the safe stones (4,3) and (6,3) diagonally.
  auto e = engine_for(corner_diagram(9, {"", "", "...X.X", "", "....X"}));
  e->assess_all_strings();
  EXPECT_EQ(e->can_link_to_safe_stones(e->point_at(5, 5), BLACK), 1);
  // The same point asked for white finds no white stones on any diagonal, so the answer depends on
  // the colour passed in and not on the stone standing there.
  EXPECT_EQ(e->can_link_to_safe_stones(e->point_at(5, 5), WHITE), 0);
  assign_units(*e, {{{4, 3}}, {{6, 3}}, {{5, 5}}}, 3);
  e->score_unit_eyes();
  EXPECT_EQ(e->eye_tables.unit_eye_score_strict[3], 0);
  // The link test affects only the strict score; the loose count of one still gives 20.
  EXPECT_EQ(e->eye_tables.unit_eye_score_loose[3], 20);
}

TEST(EyeValues, WholeAnalysisRestoresCrowdedPositions) {
  for (std::uint32_t seed = 11; seed <= 16; ++seed) {
    auto e = testing::random_position(13, 120, seed, seed % 2 ? 100 : 45);
    testing::run_analysis(*e);
    for (int c = BLACK; c <= WHITE; ++c) {
      for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
        const int v = e->eye_tables.eye_value[c][p];
        // These are the grades of the ratings together with 0; the shape caps of 40 and 60 add no
        // new value.
        ASSERT_TRUE(v == 0 || v == 40 || v == 60 || v == 80 || v == 100) << v;
        if (e->board_state.board[p] != EMPTY) {
          // Ratings visit empty points only, and the later passes clear or lower, so an occupied
          // point keeps the 0 it was given at the start.
          ASSERT_EQ(v, 0);
        }
      }
    }
  }
}

}  // namespace
}  // namespace go

namespace go {
namespace {

// Away from strings whose liberty order matters (no capturable diagonal stones), the eye
// values and potentials of a transformed position are the transformed maps.
TEST(EyeValues, FollowTheBoardSymmetries) {
  const std::vector<std::string> rows =
      corner_diagram(13, {"", ".XX", "X..X", ".XX", "", "....X..O", "......", "...O.O", "", "", "", "", ""});
  // The untransformed position serves as k = 0, so the loop starts at 1.
  auto reference = engine_for(rows);
  testing::run_analysis(*reference);
  for (int k = 1; k < 8; ++k) {
    auto e = engine_for(testing::transform_diagram(rows, k));
    testing::run_analysis(*e);
    for (int y = 1; y <= 13; ++y) {
      for (int x = 1; x <= 13; ++x) {
        const auto [tx, ty] = testing::transform_xy(13, x, y, k);
        // Here p is a point of the reference board and q its image on the transformed one; each
        // may index only its own engine's tables.
        const Point p = reference->point_at(x, y), q = e->point_at(tx, ty);
        for (int c = BLACK; c <= WHITE; ++c) {
          ASSERT_EQ(reference->eye_tables.eye_value[c][p], e->eye_tables.eye_value[c][q]) << k << " " << x << "," << y;
          ASSERT_EQ(reference->eye_tables.eye_potential[c][p], e->eye_tables.eye_potential[c][q]) << k;
        }
        ASSERT_EQ(reference->eye_tables.approach_point[p], e->eye_tables.approach_point[q]) << k;
      }
    }
  }
}

}  // namespace
}  // namespace go
