/*
 * Checks the region masks, the two board probes, the king term and the endgame score against
 * values worked by hand. Positions are written as text and parsed into a board with its piece
 * lists and the side to move; the table tests then run one position per row and print the row's
 * working when the result differs. Endgame rows also supply the incoming score and black's runaway
 * flag, so their results do not depend on the leaf evaluation.
 */
#include "draughts/engine/endgame.h"

#include <gtest/gtest.h>

#include <string>

#include "draughts/engine/perft.h"

namespace draughts {
namespace {

// A failed parse is reported with the text and the parser's message but does not stop the test,
// which goes on with whatever state came back.
BoardState load(const std::string& text, int16_t& side) {
  BoardState s;
  std::string error;
  EXPECT_TRUE(parse_position(text, s, side, error)) << text << ": " << error;
  return s;
}

// Lets the probes be written with square numbers while they take cells: square 46 is cell 55 and
// square 37 is cell 45, two steps of -5 apart.
int cell(int square) { return square_to_cell(static_cast<int16_t>(square)); }

TEST(EndgameEvaluation, RegionMasksComeInMirrorPairs) {
  for (int pair = 0; pair < REGION_MASK_COUNT; pair += 2)
    for (int c = 0; c < BOARD_CELLS; ++c) {
      // Cells c and 65 - c are the same place seen by the two sides, so square 16 (cell 22) in
      // region 0 must be answered by square 35 (cell 43) in region 1.
      EXPECT_EQ(eval_region_masks[pair][c], eval_region_masks[pair + 1][65 - c]) << pair << " " << c;
      // Testing the even mask is enough, because the comparison above carries the result to its
      // partner.
      if (eval_region_masks[pair][c]) {
        EXPECT_TRUE(is_playing_cell(c));
      }
    }
}

TEST(EndgameEvaluation, BoardProbes) {
  int16_t side = WHITE;
  const BoardState s = load("W:W28,K1:B19,K10", side);
  const Board& b = s.game_board;
  struct PathCase {
    int from, to, expected;
  };
  // The content of the start cell plays no part: 46 is empty here and the walk begins one step
  // beyond it, which is also why 46 to 46 gives 0. The last row runs in steps of -6 over cells 36,
  // 30 and 24 to 18.
  const PathCase paths[] = {
      {cell(46), cell(37), 1},  // along the long diagonal, all empty
      {cell(46), cell(28), 0},  // the target is occupied
      {cell(46), cell(19), 0},  // blocked on the way
      {cell(46), cell(47), 0},  // not on a diagonal
      {cell(46), cell(46), 0}, {cell(34), cell(12), 1},
  };
  for (const PathCase& p : paths)
    EXPECT_EQ(is_diagonal_path_clear(b, p.from, p.to), p.expected) << p.from << "-" << p.to;

  EXPECT_EQ(is_king_at_ray_end(b, cell(7), -6, WHITE), 1);  // 7 empty, then the king on 1
  EXPECT_EQ(is_king_at_ray_end(b, cell(7), -6, BLACK), 0);
  EXPECT_EQ(is_king_at_ray_end(b, cell(1), -6, WHITE), 1);   // the start cell itself counts
  EXPECT_EQ(is_king_at_ray_end(b, cell(23), -5, BLACK), 0);  // a man comes first (19)
  EXPECT_EQ(is_king_at_ray_end(b, cell(14), -5, BLACK), 1);  // 14 empty, then 10
  EXPECT_EQ(is_king_at_ray_end(b, 16, 5, WHITE), 0);         // a ghost cell is occupied
}

TEST(EndgameEvaluation, KingMobilityAndDiagonalControl) {
  struct Case {
    const char* position;
    int expected;
    const char* working;
  };
  // Each position has one king, so the result is its mobility plus its diagonal reward, negated
  // for black. In the third row the king on cell 42 reads as 23, so cells 28 and 33 must be empty,
  // and the man on cell 54 reads as 11.
  const Case cases[] = {
      {"W:WK46:B3", 37, "9 empty cells up the long diagonal x3; case e (not d), the man on 3 is on its region: 10"},
      {"W:W48:BK5", -37, "the mirror"},
      {"W:W45:BK34", -56, "12 empty cells x3; diagonal 25-48 toward row 1 clear, the man on 45 on its region: 20"},
      {"W:WK46:B3,35", 27 + 5, "as the first, with one of two men on the region: the lower rate"},
      {"W:WK46,28:B3", 9 + 10, "3 empty cells up to the man on 28; the path runs toward row 10, clear: 10"},
  };
  for (const Case& c : cases) {
    int16_t side = WHITE;
    const BoardState s = load(c.position, side);
    EXPECT_EQ(evaluate_kings(s), c.expected) << c.position << ": " << c.working;
  }
}

TEST(EndgameEvaluation, DecidedAndDrawnEndings) {
  struct Case {
    const char* position;
    int16_t score;
    int expected;
    const char* working;
    int16_t black_runaway = 0;
  };
  // Incoming scores other than 0 show that a decided or drawn ending replaces the score, while the
  // row with 123 shows it surviving. Rows that differ only in the side to move pin down what the
  // move is worth; in the race it turns 4, above the limit of 3, into 2.
  const Case cases[] = {
      {"W:W6:BK1", -200, -1999, "man on 6, king on 1, white to move"},
      {"W:W6:BK23", -200, 0, "man on 6, king elsewhere, white to move"},
      {"B:W6:BK34", -200, -1999, "black to move, king on the diagonal 1-45"},
      {"B:W11:BK50", 0, -1999, "man on 11, black to move"},
      {"W:W15:BK4", 0, -1999, "man on 15, king on 4, white to move"},
      {"B:W15:BK4", 0, 0, "man on 15, king on 4, black to move"},
      {"B:W8:BK50", 0, 0, "man on 8"},
      {"B:W13:BK25", 0, -1999, "man on 13, black to move, king's way to 3 clear"},
      {"W:W13:BK25", 0, 0, "the same, white to move"},
      {"W:W16:BK50", 0, -1999, "man on 16"},
      {"W:W18:BK13", 0, -1999, "man on 18, white to move, king's way to 8 clear"},
      {"W:W31,36:BK28", 300, -1999, "men on region 0, king on the diagonal 6-50"},
      {"W:W25,30:BK15", 300, -1999, "men on region 4 only, king on 15"},
      {"W:W29,33:BK5", 300, -1999, "two men on region 8, king on the long diagonal"},
      {"B:B45:WK50", 0, 1999, "the mirror of man on 6, king on 1"},
      {"W:WK45,K46,8:BK23", 600, 10, "lone king on the long diagonal: material 4, then 0, +5 for each white king"},
      {"W:W31,32,33:B45", 300, 55, "black's runaway man with three white pieces: (300 + 15 - 36) / 5", 1},
      // One man each.
      {"W:W28:B18", 0, -1999, "same column, white to move loses"},
      {"B:W28:B18", 0, 1999, "same column, black to move loses"},
      {"W:W11:B1", 0, 1999, "the corner case on 1 and 11"},
      {"B:W50:B40", 0, -1999, "the corner case on 40 and 50"},
      {"W:W29:B18", 123, 126, "facing, not in one column: the score plus the weights 6 and -3"},
      {"W:W6:B7", 0, 1999, "side by side on the left edge, white man on 6"},
      {"B:W36:B37", 0, -1999, "side by side on the left edge, white man on 36, black to move"},
      {"W:W36:B37", 0, -1999, "side by side on the left edge, white to move"},
      {"W:W8:B27", 0, 1999, "race: 1 + 8 - 5 = 4"},
      {"B:W8:B27", 0, 0, "race: -1 + 8 - 5 = 2"},
      // Side by side away from the edges, the black man on the next cell.
      {"B:W12:B13", 0, 1999, "white man on 12 (cell 18, below 22): won whoever moves"},
      {"W:W17:B18", 0, 1999, "white man on 17 (cell 23, below 28), white to move"},
      {"B:W17:B18", 0, 0, "the same, black to move"},
      {"W:W21:B22", 0, 0, "white man on 21 (cell 28, not below 28), white to move"},
      {"W:W37:B38", 0, -1999, "black man on 38 (cell 46, above 43): lost whoever moves"},
      {"B:W32:B33", 0, -1999, "black man on 33 (cell 41, above 37), black to move"},
      {"B:W29:B30", 0, 0, "black man on 30 (cell 37, not above 37), black to move"},
  };
  for (const Case& c : cases) {
    int16_t side = WHITE;
    const BoardState s = load(c.position, side);
    EXPECT_EQ(evaluate_endgame(s.game_board, c.score, side, 0, c.black_runaway), c.expected)
        << c.position << ": " << c.working;
  }
}

}  // namespace
}  // namespace draughts
