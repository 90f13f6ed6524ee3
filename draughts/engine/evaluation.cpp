/*
 * Scores a leaf position from white's view: material, bonuses for far advanced men and the king
 * term, then either the endgame score or the formation term, and last a division that shrinks a
 * lead when the weaker side has a king or a runaway man. One set of rules rates the men of both
 * sides through a mirrored board. Rating a man can set its side's runaway flag, which the later
 * steps read, so the flags are cleared first and the men rated before those steps.
 */
#include "draughts/engine/evaluation.h"

#include "draughts/engine/formation.h"

namespace draughts {

namespace {

// The runaway rules for one man in the opponent's half, written for a white man on
// cell c; with Mirror true they rate a black man on cell 65 - c of the real board
// (every cell x reads 65 - x, every ray step d becomes -d, own and enemy exchange).
// The amounts help the man's own side.
template <bool Mirror>
struct RunawayRules {
  // A man of the own side is sign and its king 3 * sign; the enemy's codes are the negatives.
  static constexpr int sign = Mirror ? -1 : 1;
  const Board& b;
  bool own_to_move;
  int own_kings;
  int16_t& own_runaway;

  PieceCode at(int x) const { return b[Mirror ? 65 - x : x]; }
  bool empty(int x) const { return at(x) == CELL_EMPTY; }
  // Border and ghost cells count as occupied but hold no enemy, so free_of_enemy is true for them.
  // For c = 17, c - 12 is border cell 5 and c - 1 is ghost cell 16.
  bool occupied(int x) const { return at(x) != CELL_EMPTY; }
  bool enemy_man(int x) const { return at(x) == -sign; }
  bool enemy_piece(int x) const { return at(x) == -sign || at(x) == -3 * sign; }
  bool free_of_enemy(int x) const { return !enemy_piece(x); }
  bool own_man(int x) const { return at(x) == sign; }
  // A king on x itself counts; any other piece met first hides a king behind it.
  bool enemy_king_on_ray(int x, int d) const {
    return is_king_at_ray_end(b, Mirror ? 65 - x : x, Mirror ? -d : d, -sign) != 0;
  }
  // Call it only in the branch that is really chosen, since it sets the flag as well as returning
  // the amount. The conditional operator evaluates just one of its two results, so it may stand
  // there.
  int runaway(int amount) const {
    own_runaway = 1;
    return amount;
  }

  // Only the rules for cells up to 21 can set the runaway flag; those for 22 to 25 read it.
  int rate(int c) const {
    if (c == 11) return rate_square_6();
    if (c >= 6 && c <= 15) return rate_back_rows(c);
    if (c >= 17 && c <= 20) return rate_row_3(c);
    if (c == 21) return rate_square_15();
    if (c == 22) return rate_square_16();
    if (c >= 23 && c <= 25) return rate_squares_17_to_19(c);
    if (c == 26) return rate_square_20();
    return 0;
  }

  // Cell 6 is the only way forward. With it open the man gets 160 on the move; otherwise 130, or
  // between 20 and 120 when an enemy man stands on 12. The 20 leaves the flag unset.
  int rate_square_6() const {
    if (occupied(6)) return 10;
    if (own_to_move) return 10 + runaway(150);
    if (!enemy_man(12)) return 10 + runaway(120);
    if (enemy_piece(18)) return 10 + ((occupied(13) && empty(23)) ? 10 : runaway(100));
    return 10 + runaway(110);
  }

  int rate_back_rows(int c) const {
    // Men on cells 6..10 also end here with 0, as both cells ahead of them are border cells.
    if (occupied(c - 6) && occupied(c - 5)) return 0;
    if (own_to_move) return runaway(170);
    if (enemy_man(c - 1)) {
      if (!enemy_piece(c + 4)) return runaway(130);
      return (occupied(c - 2) && empty(c + 10)) ? 50 : runaway(120);
    }
    if (enemy_man(c + 1)) {
      if (!enemy_piece(c + 7)) return runaway(130);
      return (occupied(c + 2) && empty(c + 12)) ? 50 : runaway(120);
    }
    return runaway(150);
  }

  int rate_row_3(int c) const {
    if (enemy_piece(c - 11)) {
      const bool flank = own_man(c - 1) || own_man(c + 1);
      if (enemy_man(c - 10) && enemy_man(c - 12)) return flank ? 50 : -50;
      if (enemy_man(c - 10) && enemy_man(c - 1)) return (own_to_move || own_man(c + 1)) ? 50 : -50;
      if (enemy_man(c - 12) && enemy_man(c + 1)) return (own_to_move || own_man(c - 1)) ? 50 : -50;
      return flank ? 75 : 25;
    }
    // A man stepping to c - 5 can be jumped from c - 10 or c + 1, or by a king further along the
    // diagonal through c + 1. For c = 18 the step goes to 13, and 8, 19 and the ray 19, 25, 31 are
    // tested. left_open does the same for c - 6.
    const bool right_open = free_of_enemy(c - 10) && free_of_enemy(c + 1) && !enemy_king_on_ray(c + 1, 6);
    const bool left_open = free_of_enemy(c - 12) && free_of_enemy(c - 1) && !enemy_king_on_ray(c - 1, 5);
    if (own_to_move) {
      if (right_open) return free_of_enemy(c - 4) ? runaway(120) : 75;
      if (c == 17) return 50;
      if (left_open) return free_of_enemy(c - 7) ? runaway(120) : 75;
      return 50;
    }
    if (c != 17 && right_open && left_open) return runaway(100);
    if (c == 17) return (free_of_enemy(18) && !enemy_king_on_ray(18, 6)) ? runaway(80) : 50;
    return 50;
  }

  // The flag is set in one case only: own side to move, no enemy man on 9, 10, 20 or 14, and no
  // enemy king on the ray from 10. That is worth 120, or 135 with the 15 added first.
  int rate_square_15() const {
    int a = 0;
    if (enemy_man(30) && own_man(35) && empty(31)) a += 15;
    const bool supported = own_man(31) || own_man(32);
    if (enemy_man(9)) return a + (own_man(37) ? 10 : 5);
    if (enemy_man(10)) return a + (own_man(26) ? 35 : supported ? 30 : own_man(37) ? 25 : 20);
    if (enemy_man(20)) {
      if (supported) return a + 40;
      if (own_man(37) && empty(32)) return a + 35;
      if ((own_man(42) || own_man(43)) && empty(32)) return a + 30;
      return a + 25;
    }
    if (enemy_king_on_ray(10, 5)) return a + 15;
    if (own_to_move) return a + (enemy_man(14) ? 75 : runaway(120));
    if (!enemy_man(14)) return a + 75;
    return a + (supported ? 70 : 30);
  }

  int rate_square_16() const {
    if (enemy_piece(6) || enemy_piece(11) || enemy_piece(12) || enemy_piece(23) || enemy_king_on_ray(11, 6)) return -5;
    const bool backed = own_man(33) || own_man(34);
    if (!own_to_move) {
      if (occupied(17) || occupied(7)) return -5 + (backed ? 15 : 0);
      if (occupied(18)) return -5 + (backed ? 50 : 25);
      return -5 + 80;
    }
    if (enemy_man(18)) return -5 + (backed ? 70 : own_man(39) ? 45 : 25);
    // The full 100 needs a side without kings and without a runaway man so far, so the result
    // depends on the more advanced men having been rated already.
    return -5 + ((own_kings == 0 && own_runaway == 0) ? 100 : 50);
  }

  // Two men directly behind give 60 at once; with one or none there, the parts add up to 30 at
  // most.
  int support(int c) const {
    if (own_man(c + 5) && own_man(c + 6)) return 60;
    int a = (own_man(c + 5) || own_man(c + 6)) ? 10 : 0;
    if (own_man(c + 10)) a += 5;
    if (own_man(c + 11)) a += 10;
    if (own_man(c + 12)) a += 5;
    return a;
  }

  int rate_squares_17_to_19(int c) const {
    if (enemy_piece(c - 11)) {
      if (enemy_man(c - 12) && enemy_man(c - 10)) return -50 + support(c);
      if (enemy_man(c - 12)) return (enemy_man(c - 16) || enemy_man(c - 15)) ? -40 + support(c) : 0;
      if (enemy_man(c - 10) && (enemy_man(c - 18) || enemy_man(c - 17))) return -40 + support(c);
      return 0;
    }
    if (enemy_man(c - 17) || enemy_man(c - 16)) {
      if ((enemy_man(c - 12) || enemy_man(c - 18)) && (enemy_man(c - 10) || enemy_man(c - 15))) return -25 + support(c);
      return 20;
    }
    if (!enemy_man(c - 12) && !enemy_man(c - 10) && !enemy_king_on_ray(c - 17, 6) && !enemy_king_on_ray(c - 16, 5))
      return 40 + ((own_to_move && own_kings == 0 && own_runaway == 0) ? 60 : 30);
    if (enemy_man(c - 12) && enemy_man(c - 10)) return 40 + ((c == 23 && enemy_man(22)) ? 10 : 0);
    return 40 + 10;
  }

  int rate_square_20() const {
    if (!own_to_move && enemy_man(15)) return 0;
    if (enemy_piece(9)) return 5 + (own_man(37) ? 5 : 0);
    if (enemy_piece(15) || enemy_piece(10) || enemy_piece(21) || enemy_king_on_ray(20, 5)) return 25;
    return 25 + (own_to_move ? 60 : 30);
  }
};

// The floor of f / 2 (-3 gives -2).
int half_down(int f) { return f >= 0 ? f / 2 : -((1 - f) / 2); }

// Divides by the factor that the weaker side's kings and runaway man call for.
int divide_for_weaker_side(int s, int weaker_kings, int weaker_runaway) {
  // With two or more kings the runaway flag no longer matters. A lead of 300 becomes 60 here, 75
  // against one king with a runaway man, and 150 against one king alone. Division truncates toward
  // zero, unlike half_down.
  if (weaker_kings > 1) return s / 5;
  if (weaker_kings == 1) return weaker_runaway ? s / 4 : s / 2;
  return weaker_runaway ? s / 2 : s;
}

}  // namespace

// Assets are a side's kings plus its runaway flag. The term counts in full when neither side has
// any, or when it favours the only side that has them; otherwise it is halved. With white 0 and
// black 1, f = -30 adds -30 but f = 30 adds 15.
int16_t add_formation_term(int16_t score, int16_t f, int16_t white_assets, int16_t black_assets) {
  bool full;
  if (white_assets == 0 && black_assets == 0)
    full = true;
  else if (white_assets == 0)
    full = f < 0;
  else if (black_assets == 0)
    full = f > 0;
  else
    full = false;
  return static_cast<int16_t>(score + (full ? f : half_down(f)));
}

int16_t scale_toward_draw(int16_t score, int16_t white_kings, int16_t black_kings, int16_t white_runaway,
                          int16_t black_runaway) {
  // A decided score must pass unchanged: halved, 1999 would become 999 and look like an ordinary
  // lead.
  if (score == EVAL_DECIDED || score == -EVAL_DECIDED) return score;
  if (score > 0) return static_cast<int16_t>(divide_for_weaker_side(score, black_kings, black_runaway));
  if (score < 0) return static_cast<int16_t>(divide_for_weaker_side(score, white_kings, white_runaway));
  return 0;
}

// alpha and beta are compared with the score directly, so they must be given from white's view
// too. In lose mode the negated material is returned before the flags in e are written, so they
// keep their old values.
int16_t evaluate_leaf(const BoardState& s, EvaluationState& e, int16_t lose_mode, int16_t side, int16_t alpha,
                      int16_t beta) {
  int score = 100 * s.material;
  if (lose_mode != 0) return static_cast<int16_t>(-score);

  e.white_runaway = 0;
  e.black_runaway = 0;
  const Board& b = s.game_board;
  const RunawayRules<false> white{b, side == WHITE, s.white_kings_count, e.white_runaway};
  for (int i = 0; i < s.white_men_count; ++i) {
    const int c = s.white_men[i];
    // Relies on the list being in ascending cell order: the first man beyond cell 26 ends the
    // loop, and the most advanced men are rated first.
    if (c > 26) break;
    if (b[c] == WHITE_MAN) score += white.rate(c);
  }
  const RunawayRules<true> black{b, side == BLACK, s.black_kings_count, e.black_runaway};
  for (int i = s.black_men_count - 1; i >= 0; --i) {
    const int c = s.black_men[i];
    // The mirrored limit: cell 39 reads as 26. Going from the end of the list again takes the most
    // advanced men first.
    if (c < 39) break;
    if (b[c] == BLACK_MAN) score -= black.rate(65 - c);
  }

  const int kings = s.white_kings_count + s.black_kings_count;
  if (kings > 0) score += evaluate_kings(s);

  const int total = s.white_men_count + s.black_men_count + kings;
  const bool runaway = e.white_runaway || e.black_runaway;
  // Ten men without a king or a runaway man do not count as an endgame, but one man each does. The
  // endgame score is computed whatever the window.
  if ((total <= 10 && (kings > 0 || runaway)) || (kings == 0 && s.white_men_count == 1 && s.black_men_count == 1)) {
    score = evaluate_endgame(b, static_cast<int16_t>(score), side, e.white_runaway, e.black_runaway);
  } else if (alpha - LAZY_EVAL_MARGIN < score && score < beta + LAZY_EVAL_MARGIN) {
    // Reached only when the score is within the margin of the window; further out the formation
    // term is skipped to save its cost.
    const int16_t f = evaluate_formation(s, 0, side);
    score =
        add_formation_term(static_cast<int16_t>(score), f, static_cast<int16_t>(s.white_kings_count + e.white_runaway),
                           static_cast<int16_t>(s.black_kings_count + e.black_runaway));
  }
  return scale_toward_draw(static_cast<int16_t>(score), s.white_kings_count, s.black_kings_count, e.white_runaway,
                           e.black_runaway);
}

}  // namespace draughts
