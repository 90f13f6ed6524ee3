/*
 * Checks the tables that depend on the board size, and the resets and rebuilds that refill them.
 * An engine is made for 9, 13 or 19 lines and its tables are compared with values worked out here
 * from x and y or written out by hand. A point is one index, stride * y + x with y counted
 * downwards, and the stride is the size plus one, so hand-written offsets hold for one size only.
 * The later tests put stones first and check what a rebuild, a clear or a new game record keeps
 * and what it drops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::make_engine;
using testing::ScriptedHooks;
using testing::setup_position;

// The expected values are plain numbers. first and last are the indexes of (1,1) and (size,size):
// with stride 10 that is 11 and 10 * 9 + 9 = 99. half equals stride / 2 and mirror equals 2 * size
// - 1.
struct SizeCase {
  int size, stride, first, last, half, mirror, star;
  int band_low, band_high;  // lines whose points have quadrant 0
};

TEST(BoardGeometry, TablesForEverySize) {
  // The middle band is one line wide on 9 and 13 lines but three lines wide, 9 to 11, on 19.
  const SizeCase cases[] = {
      {9, 10, 11, 99, 5, 17, 3, 5, 5},
      {13, 14, 15, 195, 7, 25, 4, 7, 7},
      {19, 20, 21, 399, 10, 37, 4, 9, 11},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    auto e = make_engine(c.size);
    const auto& b = e->board_state;
    EXPECT_EQ(b.stride, c.stride);
    EXPECT_EQ(b.first_point, c.first);
    EXPECT_EQ(b.last_point, c.last);
    EXPECT_EQ(b.half_stride, c.half);
    EXPECT_EQ(b.mirror_sum, c.mirror);
    EXPECT_EQ(b.point_count, c.last - c.first + 1);
    EXPECT_EQ(e->game_state.star_line, c.star);
    const int n = c.size;
    for (int y = 1; y <= n; ++y) {
      for (int x = 1; x <= n; ++x) {
        const Point p = e->point_at(x, y);
        ASSERT_EQ(b.point_x[p], x);
        ASSERT_EQ(b.point_y[p], y);
        ASSERT_EQ(b.board[p], EMPTY);
        // One coordinate inside the band is enough for quadrant 0, so the band forms a cross
        // through the centre and not just a central block.
        const bool band = (x >= c.band_low && x <= c.band_high) || (y >= c.band_low && y <= c.band_high);
        const int expected = band ? 0 : x > c.band_high ? (y > c.band_high ? 1 : 3) : (y > c.band_high ? 2 : 4);
        ASSERT_EQ(b.point_quadrant[p], expected) << x << "," << y;
        // Distances count from the nearer edge, starting at 1. On 9 lines (2,7) gives lx = 2 and
        // ly = 3, so the minimum is 2 and the maximum 3.
        const int lx = std::min(x, n + 1 - x), ly = std::min(y, n + 1 - y);
        ASSERT_EQ(b.edge_line_min[p], std::min(lx, ly));
        ASSERT_EQ(b.edge_line_max[p], std::max(lx, ly));
      }
    }
    // Everything around the board reads as off the board, however far a window reaches.
    for (int i = 1; i <= n + 1; ++i) {
      EXPECT_EQ(b.board[e->point_at(i, 0)], OFF_BOARD);
      // Column 0 guards both sides of the board. With stride 10 the index right of (9,3) is 39 + 1
      // = 40, which is also (0,4).
      EXPECT_EQ(b.board[e->point_at(0, i)], OFF_BOARD);
      EXPECT_EQ(b.board[e->point_at(i, n + 1)], OFF_BOARD);
    }
    for (int p = c.stride * (n + 1); p < BOARD_POINTS + POINT_GUARD; ++p) ASSERT_EQ(b.board[p], OFF_BOARD) << p;
    // Negative indexes are readable down to -POINT_GUARD, so an offset added to a point near the
    // top edge still lands on a defined value.
    for (int p = -POINT_GUARD; p < 0; ++p) ASSERT_EQ(b.board[p], OFF_BOARD) << p;
    EXPECT_EQ(e->colour_at(n + 1, 1), OFF_BOARD);
    EXPECT_EQ(e->colour_at(n + 3, 2), OFF_BOARD) << "never wraps into the next row";
    EXPECT_EQ(e->colour_at(-1, 5), OFF_BOARD);
    EXPECT_EQ(e->colour_at(5, n + 4), OFF_BOARD);

    const auto& ev = e->evaluation_state;
    const int w = c.stride;
    // The corner order is (1,1), (n,1), (1,n), (n,n); on 9 lines that is 11, 19, 91, 99.
    EXPECT_EQ(ev.corner_point, (std::array<std::int16_t, 4>{
                                   static_cast<std::int16_t>(w + 1), static_cast<std::int16_t>(w + n),
                                   static_cast<std::int16_t>(w * n + 1), static_cast<std::int16_t>(w * n + n)}));
    for (int k = 0; k < 4; ++k) {
      const Point corner = ev.corner_point[static_cast<std::size_t>(k)];
      // On the empty board a corner has exactly two empty neighbours. Comparing sets leaves open
      // which of them is stored as a and which as b.
      const std::set<int> expected_neighbours = [&] {
        std::set<int> s;
        for (int d = 0; d < 4; ++d) {
          const int q = corner + b.dir_offset[static_cast<std::size_t>(d)];
          if (b.board[q] == EMPTY) s.insert(q);
        }
        return s;
      }();
      EXPECT_EQ(expected_neighbours, (std::set<int>{ev.corner_neighbour_a[static_cast<std::size_t>(k)],
                                                    ev.corner_neighbour_b[static_cast<std::size_t>(k)]}));
    }
  }
}

// In these cases the weight is 80 when both edge distances are at most 2 and 50 when only the
// smaller one is. With a smaller distance of 3, 4 or more it is 30, 20 or 10.
TEST(BoardGeometry, EdgeWeights) {
  auto e = make_engine(19);
  const struct {
    int x, y, weight;
  } cases[] = {{1, 1, 80}, {2, 2, 80},  {1, 2, 80}, {2, 10, 50},  {1, 7, 50},   {3, 3, 30},  {3, 10, 30},
               {4, 4, 20}, {4, 12, 20}, {5, 5, 10}, {10, 10, 10}, {19, 19, 80}, {17, 17, 30}};
  for (const auto& c : cases) {
    EXPECT_EQ(e->pattern_tables.edge_weight[e->point_at(c.x, c.y)], c.weight) << c.x << "," << c.y;
  }
}

// The same index means another point after the size changes. Index 66 is (6,6) on 9 lines,
// quadrant 1, but was (6,3) on 19 lines, quadrant 4, so a leftover entry would show up here.
TEST(BoardGeometry, SmallerBoardAfterLargerKeepsItsOwnBand) {
  auto e = make_engine(19);
  e->board_state.board_size = 9;
  e->reset_board_for_size(0);
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(e->board_state.point_quadrant[e->point_at(5, i)], 0);
    EXPECT_EQ(e->board_state.point_quadrant[e->point_at(i, 5)], 0);
  }
  EXPECT_EQ(e->board_state.point_quadrant[e->point_at(4, 4)], 4);
  EXPECT_EQ(e->board_state.point_quadrant[e->point_at(6, 6)], 1);
}

// All offsets here are for stride 10. The first four directions are east, west, north and south,
// the next four the diagonals; code that loops over 0 to 3 or 4 to 7 relies on that order.
TEST(BoardGeometry, OffsetTables) {
  auto e = make_engine(9);
  const auto& b = e->board_state;
  // clang-format off
  const std::array<std::int16_t, 32> expected = {1,  -1,  -10, 10, 11, -9, -11, 9,  -2, 2,  20,
                                                 -20, 21, 12,  -8, -19, -21, -12, 8, 19, 3,  -30,
                                                 -3, 30, 13,  29, -13, -29, -7, 31, 7,  -31};
  // clang-format on
  EXPECT_EQ(b.dir_offset, expected);
  EXPECT_EQ(b.orth_offset, (std::array<std::int16_t, 4>{1, -1, -10, 10}));
  // Four groups of four: a neighbour of the point, then that neighbour's other three neighbours.
  // South is 10, followed by 9, 11 and 20. count_liberties_after_join depends on this grouping.
  EXPECT_EQ(e->join_offsets.offsets,
            (std::array<std::int16_t, 16>{10, 9, 11, 20, -10, -11, -9, -20, 1, 11, -9, 2, -1, -11, 9, -2}));
  // Board rows step by the stride, 3 * 10 = 30, while the kernel entry is 7 * 7 = 49 and does not
  // follow the stride.
  EXPECT_EQ(b.row_offset[3], 30);
  EXPECT_EQ(b.kernel_row_offset[7], 49);

  // Each orientation of the 9x9 window is a permutation of the same offsets, and the
  // centre maps to itself; orientation 1 turns the step east (dx = 1) into a step north.
  const auto& pat = e->pattern_tables.pattern_offsets;
  // Sorted copies are equal only if an orientation holds the same offsets the same number of
  // times, whatever their order.
  std::vector<int> base(pat[0].begin(), pat[0].end());
  std::sort(base.begin(), base.end());
  for (std::size_t o = 0; o < 8; ++o) {
    std::vector<int> v(pat[o].begin(), pat[o].end());
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, base) << o;
    EXPECT_EQ(pat[o][40], 0);
  }
  // Index 40 is the centre of the window, 4 * 9 + 4, and 41 the point east of it. Across the eight
  // orientations that step takes each of the four directions twice.
  const std::int16_t east[8] = {1, -10, -1, 10, 10, 1, -10, -1};
  for (std::size_t o = 0; o < 8; ++o) EXPECT_EQ(pat[o][41], east[o]) << o;
}

// In these cases the first game move is the handicap plus one. A handicap of 1 is stored as 0, yet
// white still moves first, so first_game_move is 2.
TEST(BoardGeometry, ResetChoosesTheSideToMove) {
  const struct {
    int handicap, kept, first_move;
    std::uint8_t kind;
  } cases[] = {{0, 0, 1, KIND_COMPUTER}, {1, 0, 2, KIND_HUMAN}, {4, 4, 5, KIND_HUMAN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handicap);
    auto e = std::make_unique<GoEngine>();
    ScriptedHooks hooks(*e);
    e->set_hooks(hooks);
    e->board_state.board_size = 13;
    e->game_state.handicap = static_cast<std::int16_t>(c.handicap);  // black is the computer, white a person
    // These fields get values that differ from the reset ones, so that the checks below fail if
    // the reset skips them.
    e->game_screen.abort_flag = 1;
    e->game_screen.result_shown = 1;
    e->game_screen.white_time_used = {1, 2, 3};
    e->game_screen.stone_overlay[3][4] = 0x2A;
    e->reset_board_for_size(1);
    EXPECT_EQ(e->game_state.handicap, c.kept);
    EXPECT_EQ(e->game_state.first_game_move, c.first_move);
    EXPECT_EQ(e->game_screen.kind_to_move, c.kind);
    EXPECT_EQ(e->game_screen.abort_flag, 0);
    EXPECT_EQ(e->game_screen.result_shown, 0);
    EXPECT_EQ(e->game_screen.move_list_shown_count, -1);
    EXPECT_EQ(e->game_screen.white_time_used, TimeUsed{});
    EXPECT_EQ(e->game_screen.stone_overlay[3][4], 0);
    EXPECT_EQ(e->board_state.ko_point, NO_POINT);
    EXPECT_EQ(e->board_state.current_move, 1);
    EXPECT_EQ(hooks.do_nothing_calls, 1);
    EXPECT_EQ(hooks.wait_pointer_calls, 1);
    EXPECT_EQ(hooks.arrow_pointer_calls, 1);
    // The comparison runs over the whole array, guard points included, and not just over the
    // playing area.
    for (int p = 0; p < BOARD_POINTS; ++p) ASSERT_EQ(e->game_state.displayed_board[p], e->board_state.board[p]);
  }
}

// Captures leave entries on the value stack and old heads at emptied points. The rebuild has to
// give tables that depend only on the stones still standing.
TEST(BoardGeometry, RebuildAfterCapturesGivesExactStrings) {
  auto e = make_engine(9);
  // Black captures two white stones, then white captures a black one.
  const struct {
    Colour colour;
    int x, y;
  } moves[] = {{WHITE, 2, 1}, {BLACK, 1, 1}, {WHITE, 3, 1}, {BLACK, 2, 2}, {BLACK, 3, 2},
               {BLACK, 4, 1}, {WHITE, 1, 2}, {WHITE, 5, 5}, {WHITE, 2, 1}};
  for (const auto& m : moves) e->put_stone(m.colour, e->point_at(m.x, m.y));
  ASSERT_EQ(e->board_state.board[e->point_at(1, 1)], EMPTY);
  const int black_captured = e->undo_stack.black_captured, white_captured = e->undo_stack.white_captured;
  ASSERT_EQ(white_captured, 2);
  ASSERT_EQ(black_captured, 1);

  e->rebuild_strings_from_board();
  const auto& g = e->game_state;
  int stones = 0;
  for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    const std::uint8_t c = e->board_state.board[p];
    // The range from first_point to last_point also runs through column 0 of the rows between, so
    // OFF_BOARD turns up here as well as EMPTY.
    if (c != BLACK && c != WHITE) continue;
    ++stones;
    const Point h = g.string_head[p];
    EXPECT_EQ(g.string_liberties[h], e->count_string_liberties(h)) << p;
  }
  // Nine stones were put but six remain. The rebuilt undo stack has one record for each of these
  // and no saved captures, while the capture counts survive.
  EXPECT_EQ(e->undo_stack.undo_depth, stones);
  EXPECT_EQ(e->undo_stack.value_top, 0);
  EXPECT_EQ(e->undo_stack.black_captured, black_captured);
  EXPECT_EQ(e->undo_stack.white_captured, white_captured);
  for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) EXPECT_EQ(e->board_copy[p], 0);
  // White's recapture at (2,1) stands alone with the corner and (3,1) as liberties.
  EXPECT_EQ(g.string_liberties[g.string_head[e->point_at(2, 1)]], 2);
}

TEST(BoardGeometry, ClearBoardStateEmptiesTheBoardForAReplay) {
  auto e = make_engine(9);
  e->stone_influence_state.track_influence = 1;
  e->put_stone(BLACK, e->point_at(3, 3));
  e->put_stone(WHITE, e->point_at(4, 4));
  e->undo_stack.black_captured = 7;
  e->clear_board_state();
  for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    // Tested as not black and not white, because the range includes guard points that stay
    // OFF_BOARD and so are not EMPTY.
    EXPECT_NE(e->board_state.board[p], BLACK);
    EXPECT_NE(e->board_state.board[p], WHITE);
    EXPECT_EQ(e->board_state.stone_influence_map[BLACK][p], 0);
    EXPECT_EQ(e->game_state.string_head[p], 0);
  }
  EXPECT_EQ(e->board_state.board[e->point_at(0, 3)], OFF_BOARD);
  EXPECT_EQ(e->undo_stack.undo_depth, 0);
  EXPECT_EQ(e->undo_stack.black_captured, 0);
}

TEST(BoardGeometry, SetupBecomesTheFirstRecordedMoves) {
  auto e = make_engine(9);
  setup_position(*e, {"X.O......", ".........", "..X......", ".........", "....O....", ".........", ".........",
                      ".........", "........X"});
  e->undo_stack.white_captured = 3;
  e->board_state.ko_point = 40;
  e->reset_game_record();
  const auto& b = e->board_state;
  EXPECT_EQ(b.last_move(), 5);
  EXPECT_EQ(b.current_move, 6);
  EXPECT_EQ(b.ko_point, NO_POINT);
  EXPECT_EQ(e->undo_stack.white_captured, 0);
  // The record follows ascending point index, not any order of play. The colours alternate here
  // only because of how the diagram is laid out.
  const std::int16_t points[] = {11, 13, 33, 55, 99};
  const std::int16_t colours[] = {BLACK, WHITE, BLACK, WHITE, BLACK};
  for (int i = 0; i < 5; ++i) {
    // Recorded moves start at index 1, hence i + 1; with five moves recorded, current_move is 6.
    EXPECT_EQ(b.move_point[static_cast<std::size_t>(i + 1)], points[i]);
    EXPECT_EQ(b.move_colour[static_cast<std::size_t>(i + 1)], colours[i]);
  }
}

TEST(BoardGeometry, StepTableAndNeighbourMask) {
  const std::int16_t* table = LIFE_TABLE.data();
  // The inputs sit on both sides of a step: 16 gives 0 and 17 gives 3, 27 still gives 3 and 28
  // gives 14. Beyond the last step the value stays 100.
  const struct {
    std::int16_t x, value;
  } steps[] = {{0, 0}, {16, 0}, {17, 3}, {27, 3}, {28, 14}, {47, 98}, {48, 99}, {54, 99}, {55, 100}, {32766, 100}};
  for (const auto& s : steps) EXPECT_EQ(GoEngine::look_up_step_table(table, s.x), s.value) << s.x;

  auto e = make_engine(9);
  setup_position(*e, {".........", ".XO......", "..X......", ".........", ".........", ".........", ".........",
                      ".........", "........."});
  const Point p = e->point_at(2, 3);  // east (3,3) black, north (2,2) black, (3,2) diagonal white
  // Bit 1 means a stone of the colour asked about and bit 2 one of the other colour, so the same
  // black neighbours give 1 for BLACK and 2 for WHITE. The last two arguments are the first and
  // last direction index, both included.
  EXPECT_EQ(e->get_neighbour_colour_mask(p, BLACK, 0, 3), 1);
  EXPECT_EQ(e->get_neighbour_colour_mask(p, WHITE, 0, 3), 2);
  EXPECT_EQ(e->get_neighbour_colour_mask(p, BLACK, 0, 7), 3);
  EXPECT_EQ(e->get_neighbour_colour_mask(p, BLACK, 4, 7), 2);
}

}  // namespace
}  // namespace go
