/*
 * Scores how the men stand, in white's favour when positive, and adds that to the base passed in.
 * Both entry points sum one packed counter word per man, from the board or from the piece lists,
 * and hand the two words to formation_from_counters. That function takes the tempo and zone
 * balance from the words, then builds two views of the same board, white's and a turned one for
 * black. The paired rules run once on each view, the single rules on white's view only.
 * Compile-time tables supply the square-to-cell mapping, the zones and the counter words.
 */
#include "draughts/engine/formation.h"

#include <initializer_list>

namespace draughts {

namespace {

// Entry 0 stays 0 so that the table can be indexed by square numbers 1 to 50 directly.
constexpr std::array<uint8_t, SQUARE_COUNT + 1> make_cell_table() {
  std::array<uint8_t, SQUARE_COUNT + 1> t{};
  for (int n = 1; n <= SQUARE_COUNT; ++n) t[n] = static_cast<uint8_t>(square_to_cell(static_cast<int16_t>(n)));
  return t;
}
constexpr std::array<uint8_t, SQUARE_COUNT + 1> CELL_OF_SQUARE = make_cell_table();

// Cells that hold no square keep zone 0, which make_counter_table uses to skip them. Square 27 has
// place 1 and gets zone 1; square 28 has place 2 and gets zone 2.
constexpr std::array<uint8_t, BOARD_CELLS> make_zone_table() {
  std::array<uint8_t, BOARD_CELLS> t{};
  for (int n = 1; n <= SQUARE_COUNT; ++n) {
    const int place = (n - 1) % 5;  // 0..4 within the row, in ascending square order
    t[square_to_cell(static_cast<int16_t>(n))] = static_cast<uint8_t>(place < 2 ? 1 : place == 2 ? 2 : 3);
  }
  return t;
}
constexpr std::array<uint8_t, BOARD_CELLS> ZONES = make_zone_table();
constexpr int cell_zone_of(int c) { return ZONES[c]; }

// What one man on a cell adds to its colour's counters, packed one counter a byte:
// the men of zones 1, 2 and 3, those of zones 1 and 3 by half of the board (rows
// 1-5, cells up to 32, or rows 6-10), and its share of the tempo (9 - r for white,
// r for black, r = row - 1). Adding the packed words counts all men at once; no
// counter can pass 255 even on a full board (the tempo shares reach 225 at most).
enum Counter { ZONE1, ZONE2, ZONE3, ZONE1_NEAR, ZONE1_FAR, ZONE3_NEAR, ZONE3_FAR, TEMPO };
constexpr int count_of(uint64_t packed, Counter c) { return static_cast<int>((packed >> (8 * c)) & 0xFF); }

// A man on square 28 stands in row 6, so r is 5: the white entry is one in ZONE2 plus tempo 4, the
// black entry one in ZONE2 plus tempo 5. Zone 2 has no counters by half.
constexpr std::array<uint64_t, BOARD_CELLS> make_counter_table(bool white) {
  std::array<uint64_t, BOARD_CELLS> t{};
  int r = 0;
  for (int c = 6; c <= 59; ++c) {
    if (cell_zone_of(c) != 0) {
      const int zone = cell_zone_of(c);
      const bool near = c <= 32;
      uint64_t inc = uint64_t{1} << (8 * (zone == 1 ? ZONE1 : zone == 2 ? ZONE2 : ZONE3));
      if (zone == 1) inc += uint64_t{1} << (8 * (near ? ZONE1_NEAR : ZONE1_FAR));
      if (zone == 3) inc += uint64_t{1} << (8 * (near ? ZONE3_NEAR : ZONE3_FAR));
      inc += static_cast<uint64_t>(white ? 9 - r : r) << (8 * TEMPO);
      t[c] = inc;
    }
    // The row number steps after the cell has been handled, so cell 10 still gets the r of row 1.
    if (c == 10 || c == 16 || c == 21 || c == 27 || c == 32 || c == 38 || c == 43 || c == 49 || c == 54) ++r;
  }
  return t;
}

// The position seen from one colour. Written for white (Mirror false); with Mirror
// true every square n reads square 51 - n, W and B exchange, the men counts
// exchange, the tempo and the piece-code sums change sign and "white to move"
// means black to move. A rule returns its amount in the view; the caller adds it
// with the view's sign.
template <bool Mirror>
struct View {
  static constexpr int sign = Mirror ? -1 : 1;
  const Board& b;
  // Men of the view's own colour; bm is the opponent's count. In the mirrored view wm is therefore
  // the number of black men.
  int wm;
  int bm;
  int tempo;
  bool white_to_move;
  // The same value serves both views: turning the board swaps 27 with 24 and 28 with 23, and the
  // colours swap too, so the pattern maps onto itself.
  bool lock;

  // Relies on the cells of squares n and 51 - n adding up to 65; another cell layout would break
  // the mirrored view.
  static constexpr int cell(int n) { return Mirror ? 65 - CELL_OF_SQUARE[n] : CELL_OF_SQUARE[n]; }
  // W and B match men only. A king makes W, B and E all false, so !W(n) does not mean that the
  // square is empty, nor !E(n) that a man is there.
  bool W(int n) const { return b[cell(n)] == sign; }
  bool B(int n) const { return b[cell(n)] == -sign; }
  bool E(int n) const { return b[cell(n)] == CELL_EMPTY; }
  // Positive when the view's own pieces outweigh the opponent's on these squares. A man weighs 1
  // and a king 3, so one own king against two enemy men gives +1.
  int sum(std::initializer_list<int> squares) const {
    int s = 0;
    for (int n : squares) s += b[cell(n)];
    return sign * s;
  }
};

// The lock rules that come in pairs (W27, W28, B23, B24 all held).
template <bool M>
int lock_pair_rules(const View<M>& v) {
  int a = 0;
  if (v.W(37)) a += 3;
  // With 13 or more own men the cost is 2 whatever stands on 26 and 21; with 12 or fewer an enemy
  // man on either raises it to 5.
  if (v.W(36) && !v.W(31)) a += v.wm > 12 ? -2 : (v.B(26) || v.B(21)) ? -5 : -2;
  if (v.W(31)) a -= 2;
  if (v.W(46)) a -= 4;
  if (v.W(37) && v.W(41)) a -= 4;
  // Comes on top of the lines above. Own men on 36, 37 and 41 with 46 empty, 31 not held, no enemy
  // man on 26 or 21 and 12 own men give 3 - 2 - 4 - 6 = -9 so far.
  if (v.W(36) && v.W(37) && v.W(41) && v.E(46)) a -= 6;
  if (v.W(26)) {
    if ((v.E(1) && v.E(6)) || v.E(11) || v.E(17))
      a += 10;
    else if (!v.B(21))
      a -= 5;
  }
  if (v.wm > 12) a += v.W(48) ? 5 : -5;
  return a;
}

// Square 27.
template <bool M>
int rule_27(const View<M>& v) {
  int a = 0;
  if (!v.W(27)) {
    if (v.W(31) && v.W(32) && v.W(36) && v.W(37) && v.W(41) && v.E(46) && v.B(26)) a -= 8;
    // Everything below may assume an own man on 27.
    return a;
  }
  a += 8;
  // Example without the lock: own men on 27, 31, 36, 37 and 41, an enemy man on 26, 46 and 42
  // empty, and no enemy man on 17, 21 or 22 give 8 - 10 - 5 - 1 + 3 = -5.
  if (v.W(31) && v.W(37) && v.B(26)) {
    a += v.lock ? -7 : -10;
    if (v.W(42)) a += v.W(48) ? 2 : -5;
    if (v.W(36) && v.W(41) && v.E(46)) a -= 5;
    // An own man on 41 or 46 costs 1 and an enemy man gains 1; kings count threefold.
    a -= v.sum({41, 46});
    a += v.W(36) ? 3 : -3;
    if (v.B(22)) a -= 12;
    if (v.B(21)) a -= 7;
    if (!v.B(22) && !v.B(21) && v.B(17) && (!v.white_to_move || v.E(36) || v.E(38))) a -= 7;
  }
  // Excludes the block above, which needs both the enemy man on 26 and the own man on 37.
  if (v.W(31) && !(v.B(26) && v.W(37)) && !v.B(22)) {
    a += v.lock ? -3 : -5;
    if (v.B(21) && !v.W(36)) a -= 5;
  }
  if (!v.W(31) && v.W(32) && v.W(36) && v.W(37) && v.W(41)) {
    if (v.E(46) && (v.B(26) || v.B(21))) a -= 8;
    if (!v.E(46) && v.B(26) && (v.E(42) || v.E(48))) a -= 10;
  }
  return a;
}

// Squares 29, 26 (edge), 30, 26 (neighbours), the single squares, 21 and 31.
template <bool M>
int rules_small(const View<M>& v) {
  int a = 0;
  if (v.W(29)) {
    a += 6;
    // The deductions nest, each needing the one before; with all three, the man on 29 ends at 6 -
    // 15 = -9.
    if (v.W(34) && v.B(23)) {
      a -= 5;
      if (v.B(20) && !v.W(30)) {
        a -= 5;
        if (v.B(15) && v.B(19)) a -= 5;
      }
    }
  }
  if (v.W(26) && v.B(11) && v.B(16) && v.B(17) && v.E(1) && v.E(6)) a += v.W(27) ? 15 : 5;
  if (v.W(30)) {
    a += 4;
    if (v.W(34) && v.B(25)) {
      a -= 10;
      // The open corner weighs more when 24 is also held by the enemy: 4 - 10 - 7 - 25 = -38
      // before the extras for 39 and for 23 with 28.
      const bool corner_open = v.W(35) && v.W(40) && v.E(45) && v.E(50);
      if (v.B(24)) {
        a -= 7;
        if (v.W(39)) a -= 5;
        if (v.B(23) && v.W(28)) a -= 5;
        if (corner_open) a -= 25;
      } else {
        if (corner_open) a -= 15;
        if (v.B(20)) a -= 4;
        // Fires only when the opponent outweighs the view's side by at least 2 on these squares.
        if (v.sum({3, 4, 5, 9, 10, 14, 19, 20, 35, 40, 44, 45, 49, 50}) < -1) a -= 5;
      }
    }
  }
  // Exactly one of the three lines applies: an enemy man on 21 decides first, then one on 22, then
  // neither.
  if (v.W(26)) {
    if (!v.B(21) && !v.B(22)) a -= 4;
    if (v.B(22) && !v.B(21)) a += 4;
    if (v.B(21)) a += 3;
  }
  // Each test counts as 0 or 1, so this is a weighted sum of the single men; 41 and 46 are the
  // squares with a negative weight.
  a += 3 * v.W(32) + 4 * v.W(33) + 2 * v.W(34) + 2 * v.W(37) + 3 * v.W(38) + 2 * v.W(39) + v.W(40) - 2 * v.W(41) +
       v.W(43) - 3 * v.W(46) + v.W(47) + 2 * v.W(48);
  // Only the first matching enemy man counts, in the order 16, 11, then 6 or 7. The totals are -15
  // with 16, -25 with 16 and 17, -13 with 11, -10 with 6 or 7, and -5 otherwise.
  if (v.W(21) && !v.B(27)) {
    a -= 5;
    if (v.B(16)) {
      a -= 10;
      if (v.B(17)) a -= 10;
    } else if (v.B(11)) {
      a -= 8;
    } else if (v.B(6) || v.B(7)) {
      a -= 5;
    }
  }
  if (v.W(31)) {
    if (!v.W(27))
      a += 3;
    else
      a += v.W(37) ? -5 : -2;
  }
  if (v.W(27) && v.W(36) && v.B(26) && v.E(31) && v.E(37)) a -= 8;
  // 15 or more own men cost 20, 11 to 14 cost 10, and 10 or fewer cost nothing.
  if (v.E(45) && v.E(50) && (v.W(40) || v.W(44) || v.W(49))) {
    if (v.wm >= 15)
      a -= 20;
    else if (v.wm > 10)
      a -= 10;
  }
  return a;
}

// Square 22 and the groups around 22, 23, 27 and 29.
template <bool M>
int rules_centre(const View<M>& v) {
  int a = 0;
  if (v.W(22)) {
    a -= 10;
    if (v.B(23) && !v.W(28)) a -= 5;
    if (v.W(28)) a += 3;
    if (v.B(17)) a -= 6;
    if (v.B(18)) a -= 4;
    if (v.B(18) && v.W(27)) a -= 7;
    // The three lines for 37 and 42 exclude each other; 48 matters only when both are held.
    if (!v.W(37)) a -= 5;
    if (v.W(37) && !v.W(42)) a += 2;
    if (v.W(37) && v.W(42)) a += v.W(48) ? 5 : -8;
    // Enemy men on 1, 6, 7 and 11 raise the bonus, as sum is negative for them: three of them with
    // the fourth square empty give 23.
    if (v.lock && v.B(16) && v.B(21) && v.B(26)) a += 20 - v.sum({1, 6, 7, 11});
  }
  // Own men on 27 and 28 against enemy men on 22, 24 and 8, with 2 empty, give 10 + 40 + 5 = 55
  // before the deductions for 32, 37, 41 and 46.
  if (v.B(22) && v.W(27)) {
    a += 10;
    if (v.W(28)) a += v.B(24) ? 40 : 15;
    if (v.W(26)) a += 5;
    if (v.W(46)) a -= 7;
    if (v.W(41)) a -= 3;
    if (v.W(37)) a -= 3;
    if (v.W(32)) a -= 3;
    if (v.E(2)) a += v.B(8) ? 5 : 15;
  }
  if (v.W(27) && v.W(29) && v.E(22) && v.E(23) && v.E(28)) a -= (v.B(21) && v.B(24)) ? 15 : 8;
  // Cannot meet the line above, which needs 22 and 23 empty, nor the line below, which needs an
  // own man on 28.
  if (v.B(22) && v.B(23) && v.W(27) && v.W(29) && v.E(28)) a -= 25;
  if (v.B(22) && v.B(23) && v.W(28)) a -= 10;
  return a;
}

// The back corners.
template <bool M>
int rules_corners(const View<M>& v) {
  int a = 0;
  const int left_corner = v.W(36) + v.W(41) + v.W(46) + v.W(47);
  // Depends on the opponent's men: from 15 on, the first two lines can add up to -30; 11 to 14
  // leave only the second, 6 to 10 only the third, and 5 or fewer cost nothing.
  if (left_corner == 0) {
    if (v.bm >= 15) a -= 15;
    if (v.bm > 10 && v.W(27) && ((!v.W(28) && !v.W(33)) || (v.B(6) && v.B(11)))) a -= 15;
    if (v.bm > 5 && v.bm <= 10 && !v.W(26) && !v.W(31) && !v.W(37) && !v.W(42) && !v.W(48))
      a -= (v.B(21) || v.B(26)) ? 25 : 15;
  } else if (left_corner == 1 && v.W(36) && v.bm > 5 && !v.W(37) && !v.W(42) && !v.W(48)) {
    a -= 10;
  }
  if (!v.W(35) && !v.W(40) && !v.W(44) && !v.W(45) && !v.W(49) && !v.W(50) && v.bm > 7) a -= v.B(35) ? 25 : 15;
  return a;
}

// Squares 23 and 24 for white; in the mirror, 28 and 27 for black, which differ from
// an exact mirror in three leaves.
template <bool M>
int rules_twin(const View<M>& v) {
  int a = 0;
  const bool w23 = v.W(23);
  const bool w24 = v.W(24);
  if (w24) {
    if (v.W(28) || v.W(29)) a += 10;
    if (v.W(35)) {
      a -= 5;
      if (v.B(25)) a += v.E(34) ? -10 : -5;
    }
    if (v.W(30)) {
      a -= 5;
      if (v.B(25)) {
        a -= 10;
        if (v.E(40)) a -= 5;
        if (v.E(45)) a -= 8;
      }
    }
    if (v.E(2)) a += 8;
    if (v.W(29) && v.W(33) && v.E(20)) a += v.B(25) ? 10 : 5;
    if (v.B(23) && v.E(29)) a -= 10;
    if (v.B(20) && v.W(34)) {
      if (v.E(45)) a -= 8;
      if (v.E(40)) a -= 5;
      if (v.E(49)) a += M ? -8 : -10;
    }
  }
  if (w23 && w24) {
    // The mirrored amount is in black's view, so -20 reaches the final score as +20 once
    // paired_rules applies the sign.
    const int held = M ? -20 : 30;  // black's counterpart gives its own +20 here
    // The order matters: the first match ends the chain. In the second test 5, 10 and 14 must all
    // be occupied, by pieces of either colour.
    if (v.E(3) && v.E(4) && v.B(9) && v.B(13) && v.B(14))
      a += 35;
    else if (!v.E(5) && !v.E(10) && !v.E(14))
      a += (v.E(9) || v.B(3)) ? -20 : held;
    else if (v.E(2) || v.E(8) || v.E(13))
      a += 25;
    else
      a += (v.E(9) || v.B(4)) ? -20 : held;
  }
  if (w24 && !w23) {
    if (v.B(13) && v.E(30)) {
      // The sets widen and the cost falls. An enemy man on 14 and an own man on 35 cancel in the
      // first set; a further enemy man on 9 then gives -1 in the second, so 25 is taken off.
      if (v.sum({14, 35, 40}) < 0)
        a -= 30;
      else if (v.sum({9, 10, 14, 35, 40, 44, 45}) < 0)
        a -= 25;
      else if (v.sum({3, 4, 5, 9, 10, 14, 35, 40, 44, 45, 49, 50}) < 0)
        a -= 20;
    }
    if (!v.E(15) && v.E(29) && !v.W(25) && v.E(33)) {
      const int d = v.sum({9, 10, 14, 39, 43, 44});
      if (d < 0 || (d == 0 && v.E(38))) a -= 20;
    }
  }
  if (w23 && !w24) {
    if (M) a += 10;  // black's man on 28 without 27 has a base amount of its own
    if (v.B(18)) a -= 10;
    if (v.B(19)) a -= 15;
    const int s = v.sum({2, 3, 4, 8, 9, 13});
    // Three enemy men on these squares give -3 and cost 5, and so does a single enemy king;
    // anything heavier costs 15.
    a += s > -3 ? 5 : s == -3 ? -5 : -15;
    if (v.W(35) && !v.W(25) && v.E(30) && v.E(29)) {
      const bool b24 = v.B(24), b20 = v.B(20), b15 = v.B(15);
      // The full trio must be tested before the pairs, and the pairs before 24 alone, since each
      // later test would also accept the earlier cases.
      if (b24 && b20 && b15)
        a -= 30;
      else if (b24 && b15)
        a -= 15;
      else if (b24 && b20)
        a -= 20;
      else if (b24 || (b20 && b15))
        a -= 10;
    }
  }
  return a;
}

template <bool M>
int paired_rules(const View<M>& v) {
  int a = 0;
  if (v.W(28)) a += 10;
  if (v.lock) a += lock_pair_rules(v);
  a += rule_27(v);
  a += rules_small(v);
  a += rules_centre(v);
  a += rules_corners(v);
  a += rules_twin(v);
  // Turns the amount from the view's side into white's, so the caller adds both views alike.
  return v.sign * a;
}

// Rules that are written once for both colours, or for white alone.
int single_rules(const View<false>& v) {
  // The parameter type admits white's view only, so amounts here are already in white's terms and
  // black's cases are written out by hand.
  int a = 0;
  if (v.lock) {
    if (v.tempo > 1) a -= 10;
    if (v.tempo < -1) a += 10;
  }
  if (v.B(23) && v.W(28)) {
    // This block and the next are mirror images, square n against 51 - n; a change to one needs
    // the same change in the other to keep the colours even.
    if (v.E(29) && v.W(25) && v.W(30) && v.W(33) && v.W(35) && v.E(45) && v.E(50)) {
      if ((v.W(39) && v.W(40)) || (v.W(34) && v.W(39)))
        a -= 25;
      else if (v.W(34) && v.W(40))
        a -= 30;
    }
    if (v.E(22) && v.B(26) && v.B(21) && v.B(16) && v.B(18) && v.E(6) && v.E(1)) {
      if ((v.B(11) && v.B(12)) || (v.B(12) && v.B(17)))
        a += 25;
      else if (v.B(11) && v.B(17))
        a += 30;
    }
  }
  // Has no counterpart for black. With 6 to 10 white men five more squares must be empty as well.
  if (v.E(4) && v.E(5) && v.E(10) && v.E(15)) {
    if (v.wm > 10)
      a += 15;
    else if (v.wm > 5 && v.E(3) && v.E(9) && v.E(14) && v.E(20) && v.E(25))
      a += 15;
  }
  return a;
}

int abs_int(int x) { return x < 0 ? -x : x; }

constexpr std::array<uint64_t, BOARD_CELLS> WHITE_COUNTERS = make_counter_table(true);
constexpr std::array<uint64_t, BOARD_CELLS> BLACK_COUNTERS = make_counter_table(false);

int16_t formation_from_counters(const Board& board, uint64_t w, uint64_t k, int16_t base, int16_t side,
                                int16_t white_men_count, int16_t black_men_count, int16_t white_kings_count,
                                int16_t black_kings_count) {
  const int tempo = count_of(w, TEMPO) - count_of(k, TEMPO);

  int f = base;
  // Kings of either colour drop the tempo from the sum, but the lock rules in single_rules still
  // use it.
  if (white_kings_count == 0 && black_kings_count == 0) f += tempo;

  // Each of the four lines compares one wing in one half: fewer than two men there against at
  // least two of the other colour costs 15.
  if (count_of(w, ZONE3_FAR) < 2 && count_of(k, ZONE3_FAR) > 1) f -= 15;
  if (count_of(w, ZONE1_FAR) < 2 && count_of(k, ZONE1_FAR) > 1) f -= 15;
  if (count_of(k, ZONE1_NEAR) < 2 && count_of(w, ZONE1_NEAR) > 1) f += 15;
  if (count_of(k, ZONE3_NEAR) < 2 && count_of(w, ZONE3_NEAR) > 1) f += 15;

  // Uneven wings cost 2 a man: six white men in zone 1 and three in zone 3 take off 6. The next
  // line does the same to black.
  f -= 2 * abs_int(count_of(w, ZONE3) - count_of(w, ZONE1));
  f += 2 * abs_int(count_of(k, ZONE1) - count_of(k, ZONE3));
  f += 2 * (count_of(w, ZONE2) - count_of(k, ZONE2));

  const bool lock = board[square_to_cell(27)] == WHITE_MAN && board[square_to_cell(28)] == WHITE_MAN &&
                    board[square_to_cell(23)] == BLACK_MAN && board[square_to_cell(24)] == BLACK_MAN;
  const View<false> white_view{board, white_men_count, black_men_count, tempo, side == WHITE, lock};
  // Counts are exchanged and the tempo negated to match the turned board; the order must follow
  // the fields of View.
  const View<true> black_view{board, black_men_count, white_men_count, -tempo, side == BLACK, lock};
  f += single_rules(white_view);
  f += paired_rules(white_view);
  f += paired_rules(black_view);
  return static_cast<int16_t>(f);
}

}  // namespace

const std::array<uint8_t, BOARD_CELLS> cell_zone_table = ZONES;

// The men are counted from the board, but the counts passed in drive the rules' thresholds, so
// they must agree with it.
int16_t evaluate_formation(const Board& board, int16_t base, int16_t side, int16_t white_men_count,
                           int16_t black_men_count, int16_t white_kings_count, int16_t black_kings_count) {
  uint64_t w = 0;
  uint64_t k = 0;
  for (int c = 6; c <= 59; ++c) {
    const PieceCode code = board[c];
    // The comparison becomes a mask of all ones or all zeros, adding the entry or nothing without
    // a branch. Kings match neither code.
    w += WHITE_COUNTERS[c] & (uint64_t{0} - (code == WHITE_MAN));
    k += BLACK_COUNTERS[c] & (uint64_t{0} - (code == BLACK_MAN));
  }
  return formation_from_counters(board, w, k, base, side, white_men_count, black_men_count, white_kings_count,
                                 black_kings_count);
}

// Takes the men from the piece lists, which hold cells and not square numbers, instead of
// scanning. The rules still read game_board, so lists, counts and board must agree for both
// overloads to give the same value.
int16_t evaluate_formation(const BoardState& s, int16_t base, int16_t side) {
  uint64_t w = 0;
  uint64_t k = 0;
  for (int i = 0; i < s.white_men_count; ++i) w += WHITE_COUNTERS[s.white_men[i]];
  for (int i = 0; i < s.black_men_count; ++i) k += BLACK_COUNTERS[s.black_men[i]];
  return formation_from_counters(s.game_board, w, k, base, side, s.white_men_count, s.black_men_count,
                                 s.white_kings_count, s.black_kings_count);
}

}  // namespace draughts
