/*
 * Checks the influence and reach maps against worked numbers, and the separate ways of computing
 * influence against one another. The single-stone tests stamp with add_stone_influence directly,
 * so neither captures nor turn order play a part. Later tests go through put_stone and compare the
 * tracked map with one rebuilt from the board, then with an empty one after undoing. Reach maps
 * come last: they are built from the board as it stands, so they need another build after stones
 * are added.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::make_engine;
using testing::position_difference;

// Sums the whole array rather than just the board's points, so a stray value off the board changes
// the total too.
int map_total(const GoEngine& e, Colour colour) {
  int total = 0;
  for (int p = 0; p < BOARD_POINTS; ++p) total += e.board_state.stone_influence_map[colour][p];
  return total;
}

TEST(StoneInfluence, KernelsAreSymmetricAndSumAsGiven) {
  for (const auto* kernel : {&KERNEL_A, &KERNEL_B}) {
    for (std::size_t i = 0; i < 7; ++i) {
      for (std::size_t j = 0; j < 7; ++j) {
        const int v = (*kernel)[i][j];
        EXPECT_EQ(v, (*kernel)[j][i]);
        EXPECT_EQ(v, (*kernel)[6 - i][j]);
        EXPECT_EQ(v, (*kernel)[i][6 - j]);
        EXPECT_EQ(v, (*kernel)[6 - j][6 - i]);
      }
    }
  }
  int sum = 0;
  for (const auto& row : KERNEL_A) {
    for (int v : row) sum += v;
  }
  // This is what a stone adds before clipping at the edge and before its images; the totals in the
  // next test build on it.
  EXPECT_EQ(sum, 216);
}

TEST(StoneInfluence, OneStoneOnNineByNine) {
  struct Row {
    int sx, sy, row;
    int values[6];
  };
  // Each row gives the stone, the board row read and its columns 1 to 6. For a stone at 1,1 the
  // point 2,1 gets 12 from the stone, 24 from the column image lying on it and 8 from the row
  // image at 1,2, making 44.
  const Row rows[] = {
      {1, 1, 1, {48, 44, 23, 11, 3, 0}}, {1, 1, 2, {44, 32, 19, 10, 2, 0}}, {1, 1, 3, {23, 19, 13, 6, 1, 0}},
      {3, 3, 1, {13, 16, 19, 13, 8, 3}}, {3, 3, 2, {16, 18, 20, 13, 8, 3}}, {3, 3, 3, {19, 20, 30, 14, 7, 3}},
      {3, 3, 4, {13, 13, 14, 8, 5, 2}},
  };
  for (const Row& r : rows) {
    auto e = make_engine(9);
    e->add_stone_influence(BLACK, e->point_at(r.sx, r.sy), +1);
    for (int c = 1; c <= 6; ++c) {
      EXPECT_EQ(e->board_state.stone_influence_map[BLACK][e->point_at(c, r.row)], r.values[c - 1])
          << "stone " << r.sx << "," << r.sy << " at " << c << "," << r.row;
    }
    EXPECT_EQ(map_total(*e, WHITE), 0);
  }
  // Neither window is clipped, so both start from 216. At 5,5 each of the four images reaches one
  // edge line and adds 9, giving 252; at 4,4 two images reach two lines each and add 33 apiece,
  // giving 282.
  const struct { int x, y, own, total; } totals[] = {{4, 4, 24, 282}, {5, 5, 24, 252}};
  for (const auto& t : totals) {
    auto e = make_engine(9);
    e->add_stone_influence(BLACK, e->point_at(t.x, t.y), +1);
    EXPECT_EQ(e->board_state.stone_influence_map[BLACK][e->point_at(t.x, t.y)], t.own);
    EXPECT_EQ(map_total(*e, BLACK), t.total);
  }
}

TEST(StoneInfluence, AddThenSubtractRestoresEveryPoint) {
  for (int size : {9, 13, 19}) {
    auto e = make_engine(size);
    e->add_stone_influence(WHITE, e->point_at(size / 2, size / 3), +1);  // a background
    // A copy, not a reference, so the stamping below cannot change it.
    const auto before = e->board_state.stone_influence_map;
    for (int y = 1; y <= size; ++y) {
      for (int x = 1; x <= size; ++x) {
        e->add_stone_influence(BLACK, e->point_at(x, y), +1);
        e->add_stone_influence(BLACK, e->point_at(x, y), -1);
        ASSERT_TRUE(e->board_state.stone_influence_map == before) << size << ": " << x << "," << y;
      }
    }
  }
}

// The pair influence is what adding the stone's influence does at each nearby point,
// images included, on every size and from every point.
TEST(StoneInfluence, PairInfluenceMatchesTheMap) {
  for (int size : {9, 13, 19}) {
    auto e = make_engine(size);
    for (int y = 1; y <= size; ++y) {
      for (int x = 1; x <= size; ++x) {
        const Point stone = e->point_at(x, y);
        e->add_stone_influence(BLACK, stone, +1);
        for (int py = 1; py <= size; ++py) {
          for (int px = 1; px <= size; ++px) {
            const Point p = e->point_at(px, py);
            // The map reaches further than the pair function. A stone at 1,1 has an image at
            // column 2, which puts 3 on column 5, yet the pair function answers 0 for anything
            // over three lines from the stone itself.
            const bool near = std::abs(px - x) <= 3 && std::abs(py - y) <= 3;
            const int expected = near ? e->board_state.stone_influence_map[BLACK][p] : 0;
            ASSERT_EQ(e->compute_pair_influence(stone, p), expected)
                << size << ": stone " << x << "," << y << " point " << px << "," << py;
          }
        }
        // Empties the map again, so the next stone is measured alone.
        e->add_stone_influence(BLACK, stone, -1);
      }
    }
  }
  auto e = make_engine(19);
  EXPECT_EQ(e->compute_pair_influence(e->point_at(4, 4), e->point_at(4, 4)), 24);
  EXPECT_EQ(e->compute_pair_influence(e->point_at(10, 10), e->point_at(10, 10)), 24);
  EXPECT_EQ(e->compute_pair_influence(e->point_at(1, 1), e->point_at(1, 1)), 48);
  EXPECT_EQ(e->compute_pair_influence(e->point_at(19, 1), e->point_at(19, 1)), 48);
}

TEST(StoneInfluence, EdgeImagesStayOnTheirSide) {
  for (int size : {9, 13, 19}) {
    auto e = make_engine(size);
    // On 9 lines the images at column 2 and row 8 count, while those at column 16 and row -6 are
    // too far off to touch the board.
    e->add_stone_influence(BLACK, e->point_at(1, size), +1);
    const auto& map = e->board_state.stone_influence_map[BLACK];
    EXPECT_EQ(map[e->point_at(1, size)], 48);
    EXPECT_EQ(map[e->point_at(2, size)], 44);      // the column image at column 2
    EXPECT_EQ(map[e->point_at(1, size - 1)], 44);  // the row image at row N-1
    EXPECT_EQ(map[e->point_at(size, 1)], 0);
  }
}

TEST(StoneInfluence, RebuildEqualsTrackedPlay) {
  auto e = make_engine(13);
  e->stone_influence_state.track_influence = 1;
  // The order matters: Black's 4,1 captures the white stones at 2,1 and 3,1, and White's second
  // 2,1 captures the black stone at 1,1. Tracking must therefore remove influence for both colours
  // and stamp one point twice.
  const struct {
    Colour colour;
    int x, y;
  } moves[] = {{WHITE, 2, 1}, {BLACK, 1, 1}, {WHITE, 3, 1}, {BLACK, 2, 2}, {BLACK, 3, 2},
               {BLACK, 4, 1}, {WHITE, 1, 2}, {WHITE, 7, 7}, {WHITE, 2, 1}, {BLACK, 12, 12}};
  for (const auto& m : moves) e->put_stone(m.colour, e->point_at(m.x, m.y));
  auto rebuilt = std::make_unique<GoEngine>(*e);
  rebuilt->rebuild_stone_influence();
  EXPECT_EQ(position_difference(*e, *rebuilt, {.influence = true}), "");
  while (e->undo_stack.undo_depth > 0) e->take_back_stone();
  // Undoing has to bring back the influence of captured stones before their own moves are taken
  // back, or a total would not return to zero.
  EXPECT_EQ(map_total(*e, BLACK), 0);
  EXPECT_EQ(map_total(*e, WHITE), 0);
}

TEST(StoneInfluence, ReachMaps) {
  auto e = make_engine(9);
  e->build_reach_maps();
  for (int p = 0; p < BOARD_POINTS; ++p) {
    ASSERT_EQ(e->stone_influence_state.reach_map[BLACK][p], 0);
    ASSERT_EQ(e->stone_influence_state.reach_map[WHITE][p], 0);
  }
  e->put_stone(BLACK, e->point_at(3, 5));
  e->put_stone(BLACK, e->point_at(5, 5));
  e->put_stone(WHITE, e->point_at(9, 9));
  e->build_reach_maps();
  const auto& black = e->stone_influence_state.reach_map[BLACK];
  // The point is one step from both black stones, each giving 3; a sum would be 6.
  EXPECT_EQ(black[e->point_at(4, 5)], 3) << "the larger value, not the sum";
  EXPECT_EQ(black[e->point_at(3, 5)], 4);
  EXPECT_EQ(black[e->point_at(3, 4)], 4 - 1);
  // Three columns from the stone at 5,5, the last the window covers; column 9 is four away and
  // stays 0.
  EXPECT_EQ(black[e->point_at(8, 5)], 1);
  EXPECT_EQ(black[e->point_at(9, 5)], 0);
  EXPECT_EQ(black[e->point_at(8, 8)], 0) << "the window's corner";
  const auto& white = e->stone_influence_state.reach_map[WHITE];
  EXPECT_EQ(white[e->point_at(9, 9)], 4);
  EXPECT_EQ(white[e->point_at(6, 9)], 1);
  EXPECT_EQ(white[e->point_at(5, 5)], 0);
}

}  // namespace
}  // namespace go
