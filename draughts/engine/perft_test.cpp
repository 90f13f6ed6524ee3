/*
 * Checks move enumeration and the position text against known results. Positions come from the
 * start set-up or from parse_position, and the counts perft returns are compared with fixed
 * numbers, with perft_bulk and with the sum of the perft_divide lines. The last test gives the
 * parser one good text and a run of bad ones, and requires a refusal to leave board and side as
 * they were.
 */
#include "draughts/engine/perft.h"

#include <gtest/gtest.h>

namespace draughts {
namespace {

TEST(Perft, StartPositionMatchesPublishedCounts) {
  BoardState s;
  int16_t side;
  set_up_start_position(s, side);
  const BoardState before = s;
  const uint64_t published[] = {9, 81, 658, 4265, 27117, 167140, 1049442};
  for (int depth = 1; depth <= 7; ++depth) {
    const PerftCounts c = perft(s, side, depth);
    EXPECT_EQ(c.set, published[depth - 1]) << "depth " << depth;
    // Merging can only join leaves, so the counts fall or stay equal from raw to ordered to set.
    EXPECT_GE(c.raw, c.ordered);
    EXPECT_GE(c.ordered, c.set);
    EXPECT_EQ(perft_bulk(s, side, depth), c.raw) << "depth " << depth;
  }
  // Seven depths of making and unmaking moves must end on the board and material saved before the
  // first.
  EXPECT_EQ(s.game_board, before.game_board);
  EXPECT_EQ(s.material, before.material);
}

TEST(Perft, ThreeWaysOfCountingDuplicateCaptures) {
  struct Case {
    const char* fen;
    int depth;
    PerftCounts want;
  };
  const Case cases[] = {
      // Two routes round the same four men, in opposite order.
      {"W:WK2:B7,8,17,18", 1, {2, 2, 1}},
      // Four intermediate landings for each of two finals, same order of capture.
      {"W:WK46:B37,14", 1, {8, 2, 2}},
      // A merged move counts its subtree once per listed duplicate in the raw count.
      {"W:W28:B12,13,22,23,1", 2, {4, 4, 2}},
  };
  for (const Case& c : cases) {
    BoardState s;
    int16_t side;
    std::string error;
    ASSERT_TRUE(parse_position(c.fen, s, side, error)) << error;
    EXPECT_EQ(perft(s, side, c.depth), c.want) << c.fen;
  }
}

TEST(Perft, DivideSumsToTheTotal) {
  BoardState s;
  int16_t side;
  set_up_start_position(s, side);
  const auto lines = perft_divide(s, side, 4);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].move, "35-30");
  PerftCounts sum;
  for (const DivideLine& l : lines) {
    sum.raw += l.counts.raw;
    sum.ordered += l.counts.ordered;
    sum.set += l.counts.set;
  }
  EXPECT_EQ(sum, perft(s, side, 4));

  std::string error;
  ASSERT_TRUE(parse_position("W:WK2:B7,8,17,18", s, side, error));
  const auto captures = perft_divide(s, side, 1);
  ASSERT_EQ(captures.size(), 1u);
  // The king goes round and lands on its starting square, so start and final are both 2.
  EXPECT_EQ(captures[0].move, "2*2[7,8,17,18]");
  EXPECT_EQ(captures[0].counts, (PerftCounts{2, 2, 1}));
}

TEST(PositionText, ParsesAndRefuses) {
  BoardState s;
  int16_t side = WHITE;
  std::string error;
  ASSERT_TRUE(parse_position("B:W31,K45,32:BK1,2", s, side, error)) << error;
  EXPECT_EQ(side, BLACK);
  EXPECT_EQ(s.game_board[square_to_cell(31)], WHITE_MAN);
  EXPECT_EQ(s.game_board[square_to_cell(45)], WHITE_KING);
  EXPECT_EQ(s.game_board[square_to_cell(1)], BLACK_KING);
  EXPECT_EQ(s.white_men_count, 2);
  EXPECT_EQ(s.white_kings_count, 1);
  // Two white men and a king (2 + 3) against a black king and man (-3 - 1) leave +1.
  EXPECT_EQ(s.material, 2 + 3 - 3 - 1);

  const BoardState kept = s;
  for (const char* bad : {"", "X:W1", "W:W0", "W:W51", "W:W1,1", "W:W1:B1", "W:W1,", "W:Q1", "W:W1;B2", "W:WK"}) {
    // Copied anew for each text, so that a changed side is charged to the text that changed it.
    int16_t kept_side = side;
    EXPECT_FALSE(parse_position(bad, s, kept_side, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
    EXPECT_EQ(kept_side, side) << bad;
    EXPECT_EQ(s.game_board, kept.game_board) << bad;
  }
}

}  // namespace
}  // namespace draughts
