// Diagonal links between two stones and diagonal moves, on small diagrams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::engine_for;
using testing::expect_restores;

struct DiagonalCase {
  const char* name;
  std::vector<std::string> top_rows;  // of a 9x9 board; the pair is (3,3) and (4,4)
  bool trial;                         // trial_stone_flag
  bool cut_mark;                      // a cut mark on the cross point (4,3)
  int expected;
};

const std::vector<DiagonalCase> kDiagonalCases = {
    {"two empty cross points", {"", "", "..X", "...X"}, false, false, 100},
    {"a cut mark on an empty cross point", {"", "", "..X", "...X"}, false, true, 10},
    {"a trial stone ignores the cut mark", {"", "", "..X", "...X"}, true, true, 100},
    {"cut by two white stones of two liberties", {"", "", "..XO", "..OX"}, false, false, 8},
    {"cut by white stones of two and four liberties", {"", "", "..XOO", "..OX"}, false, false, 0},
    {"a cutting stone that dies even moving first", {"", "..X", ".XXO", "..OX", "..X"}, false, false, 100},
    {"one white stone, the other cross point marked", {"", "", "..X", "..OX"}, false, true, 10},
    {"one white stone that cannot escape", {"", "", "..X", ".XOX", "..X"}, false, false, 100},
    // White cuts at (3,4): that stone has two liberties and escapes by (2,5); the white
    // pair on (4,3) has four. One cutting string of two liberties, the pair keeps two
    // each: 25.
    {"a cut with one cutting string of two liberties", {"", "", "..XOO", "...X", ".O"}, false, false, 25},
    // One white string of three liberties on both cross points, ringed around (3,3):
    // its liberties count once, 3, not 6.
    {"one ring string on both cross points", {".OOOX", "OO.OX", "O.XOX", "OOOX", "XXX"}, false, false, 20},
};

TEST(DiagonalLinks, CrossPointCases) {
  for (const auto& c : kDiagonalCases) {
    auto e = engine_for(corner_diagram(9, c.top_rows));
    e->assess_all_strings();
    e->reach_scratch.trial_stone_flag = c.trial ? 1 : 0;
    e->reach_scratch.stone_was_there = 0;
    if (c.cut_mark) e->link_templates.cut_mark[e->point_at(4, 3)] = e->point_at(3, 3);
    const Point a = e->point_at(3, 3), b = e->point_at(4, 4);
    std::int16_t forward = 0, backward = 0;
    expect_restores(*e, c.name, [&] {
      forward = e->rate_diagonal_link(a, b, e->point_at(4, 3), e->point_at(3, 4));
      backward = e->rate_diagonal_link(b, a, e->point_at(3, 4), e->point_at(4, 3));
    });
    EXPECT_EQ(forward, c.expected) << c.name;
    EXPECT_EQ(backward, c.expected) << c.name;
  }
}

TEST(DiagonalLinks, DiagonalMoves) {
  struct MoveCase {
    const char* name;
    std::vector<std::string> top_rows;  // the stone is (3,3), the move (4,4)
    int expected;
  };
  const MoveCase cases[] = {
      {"an occupied point is illegal", {"", "", "..X", "...O"}, 0},
      {"a suicide point is illegal", {"", "", "..XO", "..O.O", "...O"}, 0},
      {"an own stone on a cross point", {"", "", "..XO", "..X"}, 100},
      {"two empty cross points", {"", "", "..X"}, 100},
  };
  for (const auto& c : cases) {
    auto e = engine_for(corner_diagram(9, c.top_rows));
    e->assess_all_strings();
    std::int16_t v = -1;
    expect_restores(*e, c.name, [&] { v = e->rate_diagonal_move(e->point_at(3, 3), e->point_at(4, 4)); });
    EXPECT_EQ(v, c.expected) << c.name;
  }
}

// A diagonal move is rated with the flags as the last template build left them: after a
// build whose last point held a trial stone, a cut mark on the empty cross point is
// ignored; with the flag clear it gives 10 at once.
TEST(DiagonalLinks, DiagonalMoveSeesTheFlagsTheTemplateBuildLeft) {
  auto e = engine_for(corner_diagram(9, {"", "", "..X", "..O", "", "", "", ".......O"}));
  e->find_cutting_points();
  e->assess_all_strings();
  e->build_link_templates();
  // The last point (9,9) is empty and within white's influence: a white trial stone.
  ASSERT_EQ(e->reach_scratch.trial_stone_flag, 1);
  const Point a = e->point_at(3, 3), b = e->point_at(4, 4);
  const std::int16_t unmarked = e->rate_diagonal_move(a, b);
  e->link_templates.cut_mark[e->point_at(4, 3)] = a;
  EXPECT_EQ(e->rate_diagonal_move(a, b), unmarked);
  e->reach_scratch.trial_stone_flag = 0;
  EXPECT_EQ(e->rate_diagonal_move(a, b), 10);
}

// The walk memo keeps only the capture answers that follow from string liberties alone;
// read_link_answer flags the others. Every answer it leaves unflagged must be the one
// the liberties give: a string of three or more lives, one of none dies, one of one dies
// with the attacker to move, one of two lives with its owner to move.
TEST(DiagonalLinks, UnflaggedAnswersFollowFromLiberties) {
  int unflagged = 0, flagged = 0;
  for (const int size : {9, 19}) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      auto e = testing::random_position(size, size * size / 2, seed * 2699 + static_cast<std::uint32_t>(size));
      const auto& b = e->board_state;
      const auto& g = e->game_state;
      for (int p = b.first_point; p <= b.last_point; ++p) {
        const std::uint8_t code = b.board[p];
        if (code == OFF_BOARD) continue;
        for (const Colour side : {BLACK, WHITE}) {
          e->walk_memo.wide_reading = false;
          const std::int16_t answer = e->read_link_answer(static_cast<Point>(p), side);
          EXPECT_EQ(answer, e->read_capture(static_cast<Point>(p), side)) << "point " << p;
          if (e->walk_memo.wide_reading) {
            ++flagged;
            continue;
          }
          ++unflagged;
          const int liberties = code == EMPTY ? 0 : g.string_liberties[g.string_head[p]];
          const bool lives = liberties >= 3 || (liberties == 2 && side == code);
          EXPECT_EQ(answer, lives ? STATUS_LIVES : STATUS_DIES) << "point " << p << ", liberties " << liberties;
        }
      }
    }
  }
  // Both kinds were met.
  EXPECT_GT(flagged, 0);
  EXPECT_GT(unflagged, 0);
}

}  // namespace
}  // namespace go
