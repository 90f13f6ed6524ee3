#include "draughts/engine/endgame.h"

#include <bit>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace draughts {

namespace {

constexpr int STEPS[4] = {6, 5, -5, -6};

// The cells 6..59 that hold anything but CELL_EMPTY or CELL_OFF_BOARD, as bit c - 1
// for cell c, so that an ending's few pieces are visited in cell order without
// reading every cell.
uint64_t occupied_cells(const Board& b) {
  uint64_t m = 0;
#if defined(__SSE2__)
  const __m128i empty = _mm_setzero_si128();
  const __m128i off = _mm_set1_epi8(CELL_OFF_BOARD);
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + 1 + 16 * k));
    const __m128i free = _mm_or_si128(_mm_cmpeq_epi8(v, empty), _mm_cmpeq_epi8(v, off));
    m |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(free))) << (16 * k);
  }
  m = ~m;
#else
  for (int c = 1; c <= 64; ++c)
    if (b[c] != CELL_EMPTY && b[c] != CELL_OFF_BOARD) m |= uint64_t{1} << (c - 1);
#endif
  constexpr uint64_t PLAYING_RANGE = ((uint64_t{1} << 54) - 1) << 5;  // cells 6..59
  return m & PLAYING_RANGE;
}

constexpr std::array<uint8_t, BOARD_CELLS> mask_of(std::initializer_list<int> squares) {
  std::array<uint8_t, BOARD_CELLS> m{};
  for (int n : squares) m[square_to_cell(static_cast<int16_t>(n))] = 1;
  return m;
}

// Cells of one colour seen from that colour: white reads the board as it stands,
// black reads cell 65 - x for x, so that every rule is written once, for white.
template <bool Mirror>
constexpr int view(int cell) {
  return Mirror ? 65 - cell : cell;
}

constexpr bool on_long_diagonal(int cell) { return cell % 5 == 0; }  // squares 5 ... 46
constexpr bool on_diagonal_1_45(int cell) { return cell % 6 == 0; }  // squares 1 ... 45
constexpr bool on_diagonal_6_50(int cell) { return cell % 6 == 5; }  // squares 6 ... 50

// Rows 1..10 of a playing cell.
int row_of(int cell) { return (cell_to_square(static_cast<int16_t>(cell)) - 1) / 5 + 1; }

// Advancement weight of a white man on cell: T(9 - g), g = (cell - 6) div 5.
int white_man_weight(int cell) {
  const int j = 9 - (cell - 6) / 5;
  return j > 0 ? j * (j + 1) / 2 : 0;
}

// Diagonal control of a king on view cell k (written for white): the first case
// whose cell condition holds; its path beyond the king must be empty up to the
// bound. Counts the enemy men (given by real cells) on the case's region.
template <bool M>
int king_diagonal_control(const Board& b, int k, const PieceList& enemy_men, int enemy_count) {
  struct Case {
    int step, bound, mask, low, high;
  };
  Case c;
  if (k % 5 == 4 && k < 49)
    c = {5, 49, 5, 8, 15};
  else if (k % 5 == 3 && k < 38)
    c = {5, 38, 7, 10, 20};
  else if (k % 6 == 0)
    c = {6, 60, 1, 7, 15};
  else if (k % 6 == 1 && k < 49)
    c = {6, 49, 3, 9, 18};
  else if (k % 5 == 0)
    c = {5, 60, 9, 5, 10};
  else
    return 0;
  for (int x = k + c.step; x < c.bound; x += c.step)
    if (b[view<M>(x)] != CELL_EMPTY) return 0;
  int count = 0;
  for (int i = 0; i < enemy_count; ++i) count += eval_region_masks[c.mask][view<M>(enemy_men[i])];
  return (count == enemy_count ? c.high : c.low) * count;
}

int king_mobility(const Board& b, int k) {
  int empty = 0;
  for (int d : STEPS)
    for (int x = k + d; b[x] == CELL_EMPTY; x += d) ++empty;
  return 3 * empty;
}

// Lone king against at most three men, written for a black king against white men
// (Mirror false, result -1999) and read mirrored for a white king against black men.
template <bool M>
int king_against_men(const Board& b, int score, int side, int king_cell, const int* men, int men_count,
                     int king_side_men) {
  constexpr int decided = M ? EVAL_DECIDED : -EVAL_DECIDED;
  const bool men_side_to_move = side == (M ? BLACK : WHITE);
  const int k = view<M>(king_cell);
  auto all_men_on = [&](int mask) {
    for (int i = 0; i < men_count; ++i)
      if (!eval_region_masks[mask][view<M>(men[i])]) return false;
    return true;
  };
  auto path_to = [&](int x) { return is_diagonal_path_clear(b, king_cell, view<M>(x)) != 0; };

  int s = score;
  const bool on_m0 = all_men_on(0);
  if (on_m0 && on_diagonal_6_50(k))
    s = decided;
  else if (!on_m0 && all_men_on(4) && k > 16 && k % 5 == 1)
    s = decided;

  if (men_count == 1 && king_side_men == 0) {
    const int m = view<M>(men[0]);
    const bool wtm = men_side_to_move;
    bool won;
    if (m == 11)
      won = wtm ? k == 6 : on_diagonal_1_45(k) && k != 6;
    else if (m >= 12 && m <= 15)
      won = false;
    else if (m == 17)
      won = wtm ? on_diagonal_1_45(k) && k != 6 : true;
    else if (m == 21)
      won = wtm ? k == 9 || on_long_diagonal(k) : k != 9;
    else if (wtm && k == m - 11)
      won = true;
    else if (m >= 18 && m <= 20)
      won = !wtm && path_to(m - 11);
    else if (m == 22 || m >= 28)
      won = true;
    else if (m >= 23 && m <= 26)
      won = !wtm || (m == 26   ? on_long_diagonal(k) || path_to(9)
                     : m == 23 ? on_diagonal_1_45(k) || path_to(7)
                               : path_to(m - 11) && k > 11);
    else
      won = false;
    s = won ? decided : 0;
  }

  if (s != decided && men_count <= 2 && all_men_on(8) && on_long_diagonal(k)) s = decided;
  return s;
}

// One man each and no king.
int man_against_man(int score, int side, int w, int b) {
  if (w > b) {
    if ((w - b) % 11 != 0) return score;
    int s = side == WHITE ? -EVAL_DECIDED : EVAL_DECIDED;
    if (b == 6 && w == 17) s = EVAL_DECIDED;
    if (w == 59 && b == 48) s = -EVAL_DECIDED;
    return s;
  }
  if (b == w + 1) {
    if (w % 11 == 0) {  // white man on the left edge
      if (side == WHITE) return w == 11 ? EVAL_DECIDED : -EVAL_DECIDED;
      return w == 11 ? EVAL_DECIDED : w == 44 ? -EVAL_DECIDED : 0;
    }
    if (b % 11 == 10) {  // black man on the right edge
      if (side == BLACK) return b == 54 ? -EVAL_DECIDED : EVAL_DECIDED;
      return b == 54 ? -EVAL_DECIDED : b == 21 ? EVAL_DECIDED : 0;
    }
    if (w < 22) return EVAL_DECIDED;
    if (b > 43) return -EVAL_DECIDED;
    if (w < 28 && side == WHITE) return EVAL_DECIDED;
    if (b > 37 && side == BLACK) return -EVAL_DECIDED;
    return 0;
  }
  const int x = side + (10 - row_of(w)) - (row_of(b) - 1);
  return x > 3 ? EVAL_DECIDED : x < -3 ? -EVAL_DECIDED : 0;
}

}  // namespace

const std::array<std::array<uint8_t, BOARD_CELLS>, REGION_MASK_COUNT> eval_region_masks = {
    mask_of({16, 21, 26, 27, 31, 32, 36, 37, 38, 41, 42, 43, 46, 47, 48, 49}),
    mask_of({2, 3, 4, 5, 8, 9, 10, 13, 14, 15, 19, 20, 24, 25, 30, 35}),
    mask_of({26, 31, 36, 37, 41, 42, 46, 47, 48}),
    mask_of({3, 4, 5, 9, 10, 14, 15, 20, 25}),
    mask_of({25, 30, 34, 35, 39, 40, 43, 44, 45, 48, 49, 50}),
    mask_of({1, 2, 3, 6, 7, 8, 11, 12, 16, 17, 21, 26}),
    mask_of({35, 40, 44, 45, 49, 50}),
    mask_of({1, 2, 6, 7, 11, 16}),
    mask_of({15, 20, 24, 25, 29, 30, 33, 34, 35, 38, 39, 40, 42, 43, 44, 45, 47, 48, 49, 50}),
    mask_of({1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 16, 17, 18, 21, 22, 26, 27, 31, 36}),
};

int16_t is_diagonal_path_clear(const Board& board, int from, int to) {
  for (int d : STEPS) {
    for (int x = from + d; board[x] == CELL_EMPTY; x += d)
      if (x == to) return 1;
  }
  return 0;
}

int16_t is_king_at_ray_end(const Board& board, int start, int step, int colour) {
  int x = start;
  while (board[x] == CELL_EMPTY) x += step;
  return board[x] == 3 * colour ? 1 : 0;
}

int16_t evaluate_kings(const BoardState& s) {
  const Board& b = s.game_board;
  int k = 0;
  for (int i = 0; i < s.white_kings_count; ++i) {
    const int cell = s.white_kings[i];
    k += king_mobility(b, cell);
    k += king_diagonal_control<false>(b, cell, s.black_men, s.black_men_count);
  }
  for (int i = 0; i < s.black_kings_count; ++i) {
    const int cell = s.black_kings[i];
    k -= king_mobility(b, cell);
    k -= king_diagonal_control<true>(b, view<true>(cell), s.white_men, s.white_men_count);
  }
  return static_cast<int16_t>(k);
}

int16_t evaluate_endgame(const Board& board, int16_t score, int16_t side, int16_t white_runaway,
                         int16_t black_runaway) {
  int s = score;
  int wm[SQUARE_COUNT], bm[SQUARE_COUNT], wk[SQUARE_COUNT], bk[SQUARE_COUNT];
  int nwm = 0, nbm = 0, nwk = 0, nbk = 0;
  for (uint64_t pieces = occupied_cells(board); pieces != 0; pieces &= pieces - 1) {
    const int c = std::countr_zero(pieces) + 1;
    switch (board[c]) {
      case WHITE_MAN:
        s += white_man_weight(c);
        wm[nwm++] = c;
        break;
      case BLACK_MAN:
        s -= white_man_weight(65 - c);
        bm[nbm++] = c;
        break;
      case WHITE_KING:
        wk[nwk++] = c;
        break;
      case BLACK_KING:
        bk[nbk++] = c;
        break;
      default:
        break;
    }
  }
  const int white_pieces = nwm + nwk;
  const int black_pieces = nbm + nbk;

  // Material that a lone defending king can hold.
  if (s > 0 && nbk > 0 && white_pieces < 4) {
    s = (3 * nwk + nwm) - (3 * nbk + nbm);
    if (on_long_diagonal(bk[0])) s = 0;
    for (int d : STEPS) s += 5 * is_king_at_ray_end(board, bk[0] + d, d, WHITE);
  } else if (s < 0 && nwk > 0 && black_pieces < 4) {
    s = (3 * nwk + nwm) - (3 * nbk + nbm);
    if (on_long_diagonal(wk[0])) s = 0;
    for (int d : STEPS) s -= 5 * is_king_at_ray_end(board, wk[0] + d, d, BLACK);
  } else if ((s > 0 && black_runaway && white_pieces < 4) || (s < 0 && white_runaway && black_pieces < 4)) {
    s /= 5;
  }

  // Kings on the squares of the double corner of the weaker side.
  if (black_pieces >= 4 && nwk > 0 && s < -100) {
    for (int i = 0; i < nbk; ++i) {
      const int sq = cell_to_square(static_cast<int16_t>(bk[i]));
      s -= sq == 1 ? 45 : sq == 6 ? 35 : sq == 12 ? 40 : sq == 17 ? 30 : 0;
    }
  }
  if (white_pieces >= 4 && nbk > 0 && s > 100) {
    for (int i = 0; i < nwk; ++i) {
      const int sq = cell_to_square(static_cast<int16_t>(wk[i]));
      s += sq == 50 ? 45 : sq == 45 ? 35 : sq == 39 ? 40 : sq == 34 ? 30 : 0;
    }
  }

  if (nbk == 1 && nwk == 0 && nwm <= 3) s = king_against_men<false>(board, s, side, bk[0], wm, nwm, nbm);
  if (nwk == 1 && nbk == 0 && nbm <= 3) s = king_against_men<true>(board, s, side, wk[0], bm, nbm, nwm);

  if (nwk == 0 && nbk == 0 && nwm == 1 && nbm == 1) s = man_against_man(s, side, wm[0], bm[0]);
  return static_cast<int16_t>(s);
}

}  // namespace draughts
