#include "draughts/engine/formation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "draughts/engine/perft.h"

namespace draughts {
namespace {

int16_t formation_of(const std::string& text) {
  BoardState s;
  int16_t side = WHITE;
  std::string error;
  EXPECT_TRUE(parse_position(text, s, side, error)) << text << ": " << error;
  return evaluate_formation(s.game_board, 0, side, s.white_men_count, s.black_men_count, s.white_kings_count,
                            s.black_kings_count);
}

TEST(Formation, ZonesByPlaceInRow) {
  for (int n = 1; n <= SQUARE_COUNT; ++n) {
    const int place = (n - 1) % 5;
    const int zone = cell_zone_table[square_to_cell(static_cast<int16_t>(n))];
    EXPECT_EQ(zone, place < 2 ? 1 : place == 2 ? 2 : 3) << n;
    EXPECT_EQ(zone + cell_zone_table[square_to_cell(static_cast<int16_t>(51 - n))], 4) << n;
  }
  for (int c : {0, 5, 16, 27, 38, 49, 60, 65}) EXPECT_EQ(cell_zone_table[c], 0);
}

// Small positions worked out by hand. T is the tempo, "wing" both wing terms,
// "centre" the zone-2 term; every other amount is named by its pattern.
TEST(Formation, HandComputedPatterns) {
  struct Case {
    const char* position;
    int expected;
    const char* working;
  };
  const Case cases[] = {
      {"W:W27,28,37:B23,24", -5,
       "T 2, wing -4+2, lock: W28 +10, T>1 -10, W37 +3; black B23 -10; W27 +8, B24 -8; W37 +2"},
      {"W:W22,28:B17,18", -15,
       "T 3, wing -2+2; W28 +10; B18 -4, B17 -2 (singles mirrored); "
       "square 22: -10, W28 +3, B17 -6, B18 -4, not W37 -5"},
      {"W:W23,24:B9,13,14", 45,
       "T 5, wing -2+4; singles B14 -2, B13 -3; W24: E2 +8; W23 and W24 with E3 E4 B9 B13 B14 +35"},
      {"W:W50:B28", -24, "T -5, wing -2, centre -2; B28 without B27: -10, piece-code sum 0: -5"},
      {"W:W23:B1", 14, "T 5, wing +2, centre +2; W23 without W24: sum 0 gives +5, no base amount"},
      {"B:W27,31,37:B26", -8,
       "T 4, wing -6+2; W27 +8, with W31 W37 B26: -10, not W36 -3; W37 +2; W31 with W27 and W37 -5"},
      {"B:W27,31,37:B17,26", -18,
       "T 1, wing -6+4; as above with B17 and neither B21 nor B22: -7; B17 -2 (single mirrored)"},
      {"B:W27,31,37:B22,26", -6,
       "as -8 above with B22: T 0 (-4), wing +2; W27 with W31 W37 B26 and B22 -12; "
       "27 against 22: +10, W37 -3, E2 without B8 +15; B22 (mirror of 29) -6"},
      {"W:W32,33:B1,2,3,4,5,6,7,8", -21,
       "T 3, wing -2+4, centre -2; singles W32 +3 W33 +4, mirrored B8 -1 B5 +3 B4 -1 B3 -2; "
       "white's left corner empty with 8 black men -15, its right corner empty -15"},
      {"W:W27,28:B22,24", 69,
       "wing -2, centre +2; W28 +10; W27 +8, B24 -8; B22 (mirror of 29) -6; "
       "27 against 22: +10, W28 +15, with B24 +25, E2 without B8 +15"},
      {"W:W46:B34,35", -28, "T -12, flank -15 (black holds two zone-3 men in rows 6-10), wing -2+4; W46 -3"},
  };
  for (const Case& c : cases) EXPECT_EQ(formation_of(c.position), c.expected) << c.position << ": " << c.working;
}

// Every rule but two comes with its mirror, so a position and its mirror sum to what
// the one-sided rules give: black's right back rank (white's rule alone) here,
// with positions that meet the one-sided leaves around 23, 24, 27 and 28 left out.
TEST(Formation, MirrorSumIsTheOneSidedBackRankRule) {
  std::mt19937 rng(777);
  int checked = 0;
  int back_rank = 0;
  while (checked < 4000) {
    Board b{};
    Board m{};
    int16_t side = WHITE;
    BoardState s;
    set_up_initial_position(s.game_board, side);
    for (int n = 1; n <= SQUARE_COUNT; ++n) {
      const unsigned r = rng() % 100;
      PieceCode code = r < 30 ? WHITE_MAN : r < 60 ? BLACK_MAN : r < 63 ? WHITE_KING : r < 66 ? BLACK_KING : 0;
      if ((code == WHITE_MAN && n <= 5) || (code == BLACK_MAN && n >= 46)) code = 0;
      s.game_board[square_to_cell(static_cast<int16_t>(n))] = code;
    }
    rebuild_piece_lists(s);
    b = s.game_board;
    const auto at = [&](int n) { return b[square_to_cell(static_cast<int16_t>(n))]; };
    if (at(23) == WHITE_MAN || at(28) == BLACK_MAN) continue;
    if (at(24) == WHITE_MAN && at(20) == BLACK_MAN && at(34) == WHITE_MAN && at(49) == 0) continue;
    if (at(27) == BLACK_MAN && at(31) == WHITE_MAN && at(17) == BLACK_MAN && at(2) == 0) continue;
    for (int c = 0; c < BOARD_CELLS; ++c) {
      const PieceCode code = b[BOARD_CELLS - 1 - c];
      m[c] = code == CELL_OFF_BOARD ? code : static_cast<PieceCode>(-code);
    }
    side = rng() % 2 ? WHITE : BLACK;
    const int wm = s.white_men_count, bm = s.black_men_count, wk = s.white_kings_count, bk = s.black_kings_count;
    // The rule for white, on a board and on its mirror (where white's men are black's).
    const auto back_rank_rule = [](const Board& x, int men) {
      const auto e = [&](int n) { return x[square_to_cell(static_cast<int16_t>(n))] == 0; };
      if (!(e(4) && e(5) && e(10) && e(15))) return 0;
      if (men > 10) return 15;
      if (men > 5 && e(3) && e(9) && e(14) && e(20) && e(25)) return 15;
      return 0;
    };
    const int expected = back_rank_rule(b, wm) + back_rank_rule(m, bm);
    const int sum = evaluate_formation(b, 0, side, wm, bm, wk, bk) +
                    evaluate_formation(m, 0, static_cast<int16_t>(-side), bm, wm, bk, wk);
    ASSERT_EQ(sum, expected) << checked;
    ASSERT_EQ(evaluate_formation(s, 0, side), evaluate_formation(b, 0, side, wm, bm, wk, bk)) << checked;
    if (expected != 0) ++back_rank;
    ++checked;
  }
  EXPECT_GT(back_rank, 50);
}

TEST(Formation, BaseIsAddedAndKingsSwitchTempoOff) {
  // Kings are not men: the king on 50 changes no man count, only the tempo goes.
  const std::string men = "W:W27,28,37:B23,24";
  const std::string with_king = "W:W27,28,37,K50:B23,24";
  BoardState s;
  int16_t side = WHITE;
  std::string error;
  ASSERT_TRUE(parse_position(with_king, s, side, error));
  // T is 2 here (see the hand-computed lock case); the lock's T > 1 rule still reads it.
  EXPECT_EQ(evaluate_formation(s.game_board, 40, side, 3, 2, 1, 0), 40 + formation_of(men) - 2);
}

}  // namespace
}  // namespace draughts
