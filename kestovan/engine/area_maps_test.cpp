// Radiation, status-weighted strength and weakness, and the area maps: worked examples
// on hand-set maps, the empty board, and symmetry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::engine_for;
using testing::expect_restores;
using testing::transform_diagram;
using testing::transform_xy;

TEST(AreaTables, PercentTablesRiseToAHundred) {
  for (const auto& t : {AREA_PERCENT_A, AREA_PERCENT_B}) {
    EXPECT_EQ(t[0], 0);
    for (std::size_t i = 1; i < t.size(); ++i) EXPECT_LE(t[i - 1], t[i]);
    EXPECT_EQ(t[14], 100);
  }
  EXPECT_EQ(AREA_PERCENT_A[8], 45);
  EXPECT_EQ(AREA_PERCENT_B[7], 85);
}

TEST(AreaMaps, EmptyBoardGivesWhiteTheEdgeWeights) {
  auto e = engine_for(corner_diagram(9, {}));
  testing::run_analysis(*e);
  e->build_status_strength_max();
  e->compute_area_maps();
  const auto& b = e->board_state;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != EMPTY) continue;
    EXPECT_EQ(b.strength_map[BLACK][p], 0);
    EXPECT_EQ(b.strength_map[WHITE][p], 0);
    EXPECT_EQ(e->area_maps.area_map[BLACK][p], 0);
    EXPECT_EQ(e->area_maps.area_map[WHITE][p], e->pattern_tables.edge_weight[p]) << p;
  }
  EXPECT_EQ(e->area_maps.area_map[WHITE][e->point_at(2, 2)], 80);
  EXPECT_EQ(e->area_maps.area_map[WHITE][e->point_at(3, 5)], 30);
}

// Black strength 60 at (5,5) alone on an empty board, scaled by the stone influence
// there: area = max(min(100 - v, b) * P / 100, b * 5 / 100).
TEST(AreaMaps, BlackAreaFollowsStrengthInfluenceAndWhitePressure) {
  struct Case {
    int influence;       // stone influence at (5,5)
    int white_diagonal;  // white strength at (6,6)
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 3},            // 60 * 5 / 100
      {8, 0, 60 * 45 / 100},
      {15, 0, 60},
      {40, 0, 60},
      {15, 70, 30},         // a diagonal with no black point beside it counts in full
      // clang-format on
  };
  for (const auto& c : cases) {
    auto e = engine_for(corner_diagram(9, {}));
    const Point p = e->point_at(5, 5);
    e->board_state.strength_map[BLACK][p] = 60;
    e->board_state.strength_map[WHITE][e->point_at(6, 6)] = static_cast<std::uint8_t>(c.white_diagonal);
    e->board_state.stone_influence_map[BLACK][p] = static_cast<std::int16_t>(c.influence);
    e->compute_area_maps();
    EXPECT_EQ(e->area_maps.area_map[BLACK][p], c.expected) << c.influence << " " << c.white_diagonal;
    // The dilation spreads 60 to the empty neighbours; their influence is 0.
    EXPECT_EQ(e->area_maps.dilated_strength[e->point_at(4, 4)], 60);
    EXPECT_EQ(e->area_maps.area_map[BLACK][e->point_at(4, 4)], 3);
    EXPECT_EQ(e->area_maps.dilated_strength[e->point_at(3, 5)], 0);
  }
}

TEST(AreaMaps, WhitePressureOnTheBlackArea) {
  auto e = engine_for(corner_diagram(9, {}));
  const Point p = e->point_at(5, 5);
  auto& s = e->board_state.strength_map;
  s[BLACK][p] = 80;
  e->board_state.stone_influence_map[BLACK][p] = 20;
  s[WHITE][e->point_at(5, 4)] = 30;  // orthogonal: counts in full
  e->compute_area_maps();
  EXPECT_EQ(e->area_maps.area_map[BLACK][p], 100 - 30);
  // Empty diagonals between two black stones count only through min(A, f2).
  e->board_state.board[e->point_at(6, 5)] = BLACK;
  e->board_state.board[e->point_at(5, 6)] = BLACK;
  s[WHITE][e->point_at(6, 6)] = 50;
  s[WHITE][e->point_at(4, 6)] = 45;
  s[WHITE][e->point_at(4, 4)] = 40;
  e->compute_area_maps();
  EXPECT_EQ(e->area_maps.area_map[BLACK][p], 100 - 45);  // min(A = 50, f2 = 45)
  // A white stone with only one black stone beside it counts in full.
  e->board_state.board[e->point_at(6, 6)] = WHITE;
  e->board_state.board[e->point_at(5, 6)] = EMPTY;
  e->compute_area_maps();
  EXPECT_EQ(e->area_maps.area_map[BLACK][p], 100 - 50);
}

TEST(AreaMaps, FirstLinePointBetweenTwoBlackStones) {
  // p = (5,1) with black stones at (6,1) and (5,2). p keeps its own black strength 80
  // (the dilation stops at the stones). The white strength 70 at the diagonal (6,2)
  // has both shared neighbours black, so it counts to neither A nor B, only as f1; on
  // the first line v = 70 * 50 / 100 = 35 and the black area is min(100 - 35, 80) = 65
  // (the stones' influence at p is above 15).
  auto e = engine_for(corner_diagram(9, {".....X", "....X"}));
  auto& s = e->board_state.strength_map;
  s.fill_points(0);
  const Point p = e->point_at(5, 1);
  s[BLACK][p] = 80;
  s[WHITE][e->point_at(6, 2)] = 70;
  // White area: c = 40, the strongest black stone beside p; d1 = 80 (the empty (4,1)),
  // d2 = 40; e2 = 50, the second strongest diagonal; u = max(40, min(80, 50), 40) = 50.
  // White influence 3 gives 30 %, plus the edge weight 50: 80 * (100 - 50) / 100 = 40.
  s[BLACK][e->point_at(6, 1)] = 40;
  s[BLACK][e->point_at(5, 2)] = 30;
  s[BLACK][e->point_at(4, 1)] = 80;
  s[BLACK][e->point_at(4, 2)] = 70;
  s[BLACK][e->point_at(6, 2)] = 50;
  e->board_state.stone_influence_map[WHITE][p] = 3;
  ASSERT_GE(e->board_state.stone_influence_map[BLACK][p], 15);
  e->eye_tables.eye_value[BLACK].fill_points(0);
  e->compute_area_maps();
  EXPECT_EQ(e->area_maps.dilated_strength[p], 80);
  EXPECT_EQ(e->area_maps.area_map[BLACK][p], 65);
  EXPECT_EQ(e->area_maps.area_map[WHITE][p], 40);
  // On a stone each area is that colour's strength.
  EXPECT_EQ(e->area_maps.area_map[BLACK][e->point_at(6, 1)], 40);
  EXPECT_EQ(e->area_maps.area_map[WHITE][e->point_at(6, 1)], 0);
}

TEST(AreaMaps, DilationStopsNextToStonesWithoutAnEye) {
  auto e = engine_for(corner_diagram(9, {"", "", "", "", "....X"}));
  const Point p = e->point_at(5, 4);
  e->board_state.strength_map[BLACK].fill_points(0);
  e->board_state.strength_map[BLACK][e->point_at(5, 3)] = 70;
  e->compute_area_maps();
  EXPECT_EQ(e->area_maps.dilated_strength[p], 0);
  e->eye_tables.eye_value[BLACK][p] = 40;
  e->compute_area_maps();
  EXPECT_EQ(e->area_maps.dilated_strength[p], 70);
}

TEST(AreaMaps, EmptyCornerTakesTheSmallerEdgeNeighbour) {
  auto e = engine_for(corner_diagram(9, {}));
  auto& s = e->board_state.strength_map;
  s[BLACK][e->point_at(2, 1)] = 50;
  s[BLACK][e->point_at(1, 2)] = 30;
  s[WHITE][e->point_at(9, 8)] = 20;
  s[WHITE][e->point_at(8, 9)] = 90;
  e->compute_area_maps();
  EXPECT_EQ(s[BLACK][e->point_at(1, 1)], 30);
  EXPECT_EQ(s[WHITE][e->point_at(9, 9)], 20);
  EXPECT_EQ(s[WHITE][e->point_at(1, 1)], 0);
}

TEST(AreaMaps, SharedNeighboursOfADiagonalPair) {
  auto e = engine_for(corner_diagram(9, {"", "", "..X", "...X"}));
  const Point p = e->point_at(3, 4), q = e->point_at(4, 3);
  EXPECT_EQ(e->count_shared_neighbours(p, q, BLACK), 2);
  EXPECT_EQ(e->count_shared_neighbours(q, p, BLACK), 2);
  EXPECT_EQ(e->count_shared_neighbours(p, q, WHITE), 0);
  EXPECT_EQ(e->count_shared_neighbours(e->point_at(2, 2), e->point_at(3, 3), BLACK), 0);
  EXPECT_EQ(e->count_shared_neighbours(e->point_at(3, 4), e->point_at(4, 5), BLACK), 1);
  EXPECT_EQ(e->count_shared_neighbours(e->point_at(4, 5), e->point_at(3, 4), BLACK), 1);
}

// Each radiation adds the stone's links as link_at gives them, clipped at the board's
// edges, over its 7x7, 5x5 or 3x3 window.
TEST(Radiation, WindowsAddTheLinksOfLinkAt) {
  auto e = engine_for({
      "XO.......",
      ".X..O....",
      "..X......",
      "....X.O..",
      ".........",
      "...O.....",
      "......X.O",
      ".......XO",
      "O.......X",
  });
  testing::run_analysis(*e);
  const auto& b = e->board_state;
  for (int half : {1, 2, 3}) {
    for (int p = b.first_point; p <= b.last_point; ++p) {
      const std::uint8_t c = b.board[p];
      if (c != BLACK && c != WHITE) continue;
      SCOPED_TRACE(::testing::Message() << "stone " << p << " window " << 2 * half + 1);
      e->board_state.strength_map.fill_points(0);
      if (half == 1) e->radiate_stone_3x3(static_cast<Point>(p), c);
      if (half == 2) e->radiate_stone_5x5(static_cast<Point>(p), c);
      if (half == 3) e->radiate_stone_7x7(static_cast<Point>(p), c);
      for (int q = b.first_point; q <= b.last_point; ++q) {
        if (!e->is_board_point(static_cast<Point>(q))) continue;
        const bool inside =
            std::abs(b.point_x[q] - b.point_x[p]) <= half && std::abs(b.point_y[q] - b.point_y[p]) <= half;
        const int expected = inside ? e->link_at(c, static_cast<Point>(p), static_cast<Point>(q)) : 0;
        EXPECT_EQ(b.strength_map[c][q], expected) << q;
      }
    }
  }
}

// Radiation onto a map that already holds values: each window cell becomes
// min(100, old + link), every other cell keeps its value, also where old values lie
// above 100 and in the corner whose template ends the template area.
TEST(Radiation, WindowsAddToHeldValuesCappedAtAHundred) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    const int size = seed == 3 ? 13 : 19;
    auto e = testing::random_position(size, size * size / 3, seed, 100);
    testing::run_analysis(*e);
    auto& b = e->board_state;
    // White's template of the last board point is the last in the area.
    const Point corner = e->point_at(size, size);
    if (b.board[corner] == EMPTY) e->put_stone(WHITE, corner);
    for (int half : {1, 2, 3}) {
      for (int p = b.first_point; p <= b.last_point; ++p) {
        const std::uint8_t c = b.board[p];
        if (c != BLACK && c != WHITE) continue;
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " stone " << p << " window " << 2 * half + 1);
        // Mostly values near the cap, some rows above it.
        for (int q = -POINT_GUARD; q < BOARD_POINTS + POINT_GUARD; ++q) {
          const int v = (q * 29 + p * 13 + half) % 97;
          b.strength_map[c][q] = static_cast<std::uint8_t>(q % 40 == p % 40 ? 150 + v : v + 4);
        }
        const auto before = b.strength_map[c];
        if (half == 1) e->radiate_stone_3x3(static_cast<Point>(p), c);
        if (half == 2) e->radiate_stone_5x5(static_cast<Point>(p), c);
        if (half == 3) e->radiate_stone_7x7(static_cast<Point>(p), c);
        for (int q = -POINT_GUARD; q < BOARD_POINTS + POINT_GUARD; ++q) {
          const bool inside = e->is_board_point(static_cast<Point>(q)) &&
                              std::abs(b.point_x[q] - b.point_x[p]) <= half &&
                              std::abs(b.point_y[q] - b.point_y[p]) <= half;
          const int link = inside ? e->link_at(c, static_cast<Point>(p), static_cast<Point>(q)) : 0;
          const int expected = inside ? std::min(100, before[q] + link) : before[q];
          ASSERT_EQ(b.strength_map[c][q], expected) << q;
        }
      }
    }
  }
}

// The units whose stones link to a point, in the order of a row-by-row scan of its
// 7x7 window, each with its links summed and capped at 100; also next to the corner whose
// template ends the template area.
TEST(Radiation, ReachingUnitsAreTheLinkedStonesInBoardOrder) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    const int size = seed == 3 ? 13 : 19;
    auto e = testing::random_position(size, size * size / 3, seed, 100);
    const Point corner = e->point_at(size, size);
    if (e->board_state.board[corner] == EMPTY) e->put_stone(WHITE, corner);
    testing::run_analysis(*e);
    const auto& b = e->board_state;
    const auto& l = e->unit_links;
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (!e->is_board_point(static_cast<Point>(p))) continue;
      for (Colour c = BLACK; c <= WHITE; ++c) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " point " << p << " colour " << int{c});
        std::vector<std::pair<int, int>> expected;
        for (int q = b.first_point; q <= b.last_point; ++q) {
          if (q == p || (b.board[q] != BLACK && b.board[q] != WHITE)) continue;
          if (std::abs(b.point_x[q] - b.point_x[p]) > 3 || std::abs(b.point_y[q] - b.point_y[p]) > 3) continue;
          const int link = e->link_at(c, static_cast<Point>(p), static_cast<Point>(q));
          if (link == 0) continue;
          auto it = std::find_if(expected.begin(), expected.end(),
                                 [&](const auto& met) { return met.first == b.unit_of_point[q]; });
          if (it == expected.end()) {
            expected.emplace_back(b.unit_of_point[q], link);
          } else {
            it->second = std::min(100, it->second + link);
          }
        }
        e->unit_links.met_count = 0;
        e->collect_reaching_units(static_cast<Point>(p), c);
        std::vector<std::pair<int, int>> met;
        for (int i = 1; i <= l.met_count; ++i) met.emplace_back(l.met_unit[at(i)], l.met_strength[at(i)]);
        ASSERT_EQ(met, expected);
      }
    }
  }
}

TEST(Radiation, SafeStonesRadiateAndWeakOnesAreMarked) {
  auto e = engine_for(corner_diagram(9, {"XO", ".O", "", "", "....X"}));
  e->assess_all_strings();
  e->build_link_templates();
  e->radiate_safe_stones();
  const Point weak = e->point_at(1, 1), safe = e->point_at(5, 5);
  EXPECT_EQ(e->area_maps.weak_stone_mark[weak], 1);
  EXPECT_EQ(e->board_state.strength_map[BLACK][weak], 100);
  EXPECT_EQ(e->board_state.strength_map[BLACK][e->point_at(1, 2)] > 0, false);  // it radiates nothing
  EXPECT_EQ(e->area_maps.weak_stone_mark[safe], 0);
  EXPECT_EQ(e->board_state.strength_map[BLACK][safe], 100);
  EXPECT_GT(e->board_state.strength_map[BLACK][e->point_at(6, 5)], 0);
  EXPECT_EQ(e->board_state.strength_map[BLACK][e->point_at(8, 5)], 0);  // 5x5 only
}

TEST(Radiation, StatusWeightsLowerAndWeakStonesFeedTheOpponent) {
  auto e = engine_for(corner_diagram(9, {"", "", "", "", "...X.X"}));
  e->game_state.play_level = 60;
  e->assess_all_strings();
  e->build_link_templates();
  const Point strong = e->point_at(4, 5), weak = e->point_at(6, 5), between = e->point_at(5, 5);
  ASSERT_EQ(e->link_at(BLACK, strong, between), 100);
  ASSERT_EQ(e->link_at(BLACK, weak, between), 100);
  e->evaluation_state.stone_status[strong] = 90;
  e->evaluation_state.stone_status[weak] = 40;
  e->build_status_strength_max();
  const auto& s = e->board_state.strength_map;
  EXPECT_EQ(s[BLACK][between], 40);  // the weaker stone lowers what the stronger left
  EXPECT_EQ(e->area_maps.weakness_map[WHITE][between], 60);
  EXPECT_EQ(s[WHITE][between], 60);  // its weakness is white's strength
  EXPECT_EQ(s[WHITE][weak], 60);     // the opponent's strength at a stone is 100 - status
  EXPECT_EQ(s[BLACK][strong], 90);
  EXPECT_EQ(e->area_maps.sorted_stones[1], strong);
  EXPECT_EQ(e->area_maps.sorted_status[2], 40);

  e->evaluation_state.stone_status[weak] = 0;
  e->build_status_strength_sum();
  EXPECT_EQ(s[WHITE][weak], 100);
  EXPECT_EQ(s[BLACK][weak], 0);
}

TEST(Radiation, ReachMapsMarkSeveralUnits) {
  auto e = engine_for(corner_diagram(9, {"", "", "....X", "", "..X...X"}));
  e->assess_all_strings();
  e->build_link_templates();
  e->build_units();
  e->build_unit_reach_maps();
  const auto& reach = e->reach_scratch.unit_reach_map[BLACK];
  EXPECT_EQ(reach[e->point_at(5, 5)], SEVERAL_UNITS);
  EXPECT_EQ(reach[e->point_at(2, 5)], e->board_state.unit_of_point[e->point_at(3, 5)]);
  EXPECT_EQ(reach[e->point_at(9, 1)], 0);
}

// Radiation and the area maps are order-free: the maps of a transformed position are
// the transformed maps.
TEST(AreaMaps, FollowTheBoardSymmetries) {
  const std::vector<std::string> rows =
      corner_diagram(13, {"", "", "", "...X.X", "...", "....X..O", "......", "...O.O", "", "", "", "", ""});
  auto analyse = [](const std::vector<std::string>& r) {
    auto e = engine_for(r);
    e->assess_all_strings();
    e->build_link_templates();
    e->radiate_all_stones();
    e->compute_area_maps();
    return e;
  };
  const auto reference = analyse(rows);
  for (int k = 1; k < 8; ++k) {
    const auto e = analyse(transform_diagram(rows, k));
    for (int y = 1; y <= 13; ++y) {
      for (int x = 1; x <= 13; ++x) {
        const auto [tx, ty] = transform_xy(13, x, y, k);
        const Point p = reference->point_at(x, y), q = e->point_at(tx, ty);
        for (int c = BLACK; c <= WHITE; ++c) {
          ASSERT_EQ(reference->board_state.strength_map[c][p], e->board_state.strength_map[c][q]) << k;
          ASSERT_EQ(reference->area_maps.area_map[c][p], e->area_maps.area_map[c][q]) << k << " " << x << "," << y;
        }
      }
    }
  }
}

struct EdgeCase {
  const char* name;
  std::vector<std::string> rows;
  bool matches;
};

// Shape 1 of the edge corrections: a black stone on the second line, a strong white stone
// diagonally inside, and room toward the corner side.
TEST(AreaMaps, EdgeCorrectionShapeOne) {
  const EdgeCase cases[] = {
      {"the shape on the lower edge",
       {".........", ".........", ".........", ".........", ".........", ".........", "....O....", ".....X...",
        "........."},
       true},
      {"a black stone in the way",
       {".........", ".........", ".........", ".........", ".........", ".........", "....O....", "..X..X...",
        "........."},
       false},
      {"within two lines of the corner",
       {".........", ".........", ".........", ".........", ".........", ".........", "O........", ".X.......",
        "........."},
       false},
  };
  for (const auto& c : cases) {
    auto e = engine_for(c.rows);
    e->evaluation_state.stone_status.fill_points(95);
    auto& area = e->area_maps.area_map;
    area.fill_points(0);
    area[WHITE].fill_points(95);
    e->correct_area_at_edges();
    const bool changed = area[WHITE][e->point_at(3, 8)] == 99 || area[WHITE][e->point_at(1, 8)] == 99;
    EXPECT_EQ(changed, c.matches) << c.name;
    if (c.matches) {
      for (auto [x, y] : {std::pair{3, 8}, {4, 8}, {3, 9}, {4, 9}})
        EXPECT_EQ(area[WHITE][e->point_at(x, y)], 99) << x << y;
    }
  }
  // The white stone must have status 90 or more, and white area 90 or more at (-2, 1).
  struct Limit {
    int status, white_area;
    bool matches;
  };
  for (const Limit l : {Limit{90, 90, true}, Limit{89, 95, false}, Limit{95, 89, false}}) {
    auto e = engine_for(cases[0].rows);
    e->evaluation_state.stone_status.fill_points(0);
    e->evaluation_state.stone_status[e->point_at(5, 7)] = static_cast<std::uint8_t>(l.status);
    auto& area = e->area_maps.area_map;
    area.fill_points(0);
    area[WHITE][e->point_at(4, 7)] = static_cast<std::uint8_t>(l.white_area);
    e->correct_area_at_edges();
    EXPECT_EQ(area[WHITE][e->point_at(3, 8)], l.matches ? 99 : 0) << l.status << " " << l.white_area;
  }
}

// Shape 2 of the edge corrections: a black stone on the third line raises the black area
// on its open side towards the edge to the smaller of two black areas beside it.
TEST(AreaMaps, EdgeCorrectionShapeTwo) {
  const EdgeCase cases[] = {
      {"open towards the edge",
       {".........", ".........", "....X....", ".........", ".........", ".........", ".........", ".........",
        "........."},
       true},
      {"a white stone on the near side",
       {".........", "..O......", "....X....", ".........", ".........", ".........", ".........", ".........",
        "........."},
       false},
  };
  for (const auto& c : cases) {
    auto e = engine_for(c.rows);
    auto& black = e->area_maps.area_map[BLACK];
    e->area_maps.area_map.fill_points(0);
    black[e->point_at(3, 2)] = 70;
    black[e->point_at(4, 3)] = 60;
    black[e->point_at(4, 1)] = 80;  // already above the smaller one: kept
    e->correct_area_at_edges();
    EXPECT_EQ(black[e->point_at(4, 2)], c.matches ? 60 : 0) << c.name;
    EXPECT_EQ(black[e->point_at(4, 1)], 80) << c.name;
    EXPECT_EQ(black[e->point_at(6, 2)], 0) << c.name;  // the mirror side has nothing to raise to
  }
}

TEST(AreaMaps, WholeAnalysisRestoresCrowdedPositions) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    for (int level : {100, 75, 35}) {
      const int size = seed == 6 ? 19 : seed % 2 ? 13 : 9;
      auto e = testing::random_position(size, size * size * 2 / 5, seed, level);
      testing::run_analysis(*e);
      for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
        e->evaluation_state.stone_status[p] = static_cast<std::uint8_t>((p * 37) % 101);
      }
      expect_restores(*e, "build_status_strength_max", [&] { e->build_status_strength_max(); });
      expect_restores(*e, "compute_area_maps", [&] { e->compute_area_maps(); });
      expect_restores(*e, "correct_area_at_edges", [&] { e->correct_area_at_edges(); });
      for (int c = BLACK; c <= WHITE; ++c) {
        for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
          ASSERT_LE(e->area_maps.area_map[c][p], 100);
          ASSERT_LE(e->board_state.strength_map[c][p], 100);
        }
      }
    }
  }
}

}  // namespace
}  // namespace go
