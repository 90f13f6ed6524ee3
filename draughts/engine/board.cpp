#include "draughts/engine/board.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace draughts {

namespace {

constexpr int GHOST_CELLS[] = {16, 27, 38, 49};

// Index of cell among the first count entries, or -1.
inline int find_cell(const PieceList& list, int cell, int count) {
#if defined(__SSE2__)
  const __m128i key = _mm_set1_epi8(static_cast<char>(cell));
  // The entries before count ascend, so a cell is there at most once, and any
  // match past count (stale slots) comes after it.
  for (int base = 0; base < count; base += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list.data() + base));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, key)));
    if (hits) {
      const int i = base + __builtin_ctz(hits);
      return i < count ? i : -1;
    }
  }
  return -1;
#else
  for (int i = 0; i < count; ++i)
    if (list[i] == cell) return i;
  return -1;
#endif
}

// Index of the first of the count entries that is not below cell, or count. Cells
// are below 128, so the entries compare as signed bytes.
inline int first_not_below(const PieceList& list, int cell, int count) {
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(static_cast<char>(cell - 1));
  for (int base = 0; base < count; base += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list.data() + base));
    const auto not_below = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, below)));
    if (not_below) {
      const int i = base + __builtin_ctz(not_below);
      return i < count ? i : count;
    }
  }
  return count;
#else
  int i = 0;
  while (i < count && static_cast<int8_t>(list[i]) < cell) ++i;
  return i;
#endif
}

// The entries from place `at` on move one place down, over the entry there, or
// one place up, leaving place `at` free: 16 at a time, in the order that reads
// every entry before it is overwritten, and writing no slot the entries one by one
// would not (the slots past the last entry stay as they were).
inline void close_gap(uint8_t* entries, int at, int count) {
#if defined(__SSE2__)
  for (; at + 16 < count; at += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entries + at),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + at + 1)));
#endif
  for (; at < count - 1; ++at) entries[at] = entries[at + 1];
}
inline void open_gap(uint8_t* entries, int at, int count) {
  int top = count - 1;  // the highest entry still to move
#if defined(__SSE2__)
  for (; top - 15 >= at && top + 2 <= PIECE_LIST_SLOTS; top -= 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entries + top - 14),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + top - 15)));
#endif
  for (; top >= at; --top) entries[top + 1] = entries[top];
}

// Replaces from by to, keeping the list ascending: the entries between the old and
// the new place slide one place toward the gap.
inline bool move_cell(PieceList& list, int from, int to, int count) {
  if (count > PIECE_LIST_MAX) count = PIECE_LIST_MAX;
  int i = find_cell(list, from, count);
  if (i < 0) return false;
  if (to > from) {
    for (; i + 1 < count && static_cast<int8_t>(list[i + 1]) < to; ++i) list[i] = list[i + 1];
  } else {
    for (; i > 0 && static_cast<int8_t>(list[i - 1]) > to; --i) list[i] = list[i - 1];
  }
  list[i] = static_cast<uint8_t>(to);
  return true;
}

using board_detail::load_word;
using board_detail::ONES_BELOW;
using board_detail::shift_counts_near;
using board_detail::slide_entry;
using board_detail::store_word;

// The counts of the cells above `cell` (to the last playing cell) gain one when
// a man comes to cell, or lose one when it goes; 16 at a time, the last block
// into the scratch slots.
template <bool Gain>
inline void shift_counts_above(uint8_t* below, int cell) {
#if defined(__SSE2__)
  const __m128i ones = _mm_set1_epi8(1);
  for (int c = cell + 1; c < BLACK_PROMOTION_FIRST_CELL + BOARD_HALF_WIDTH; c += 16) {
    const __m128i counts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(below + c),
                     Gain ? _mm_add_epi8(counts, ones) : _mm_sub_epi8(counts, ones));
  }
#else
  for (int c = cell + 1; c < BLACK_PROMOTION_FIRST_CELL + BOARD_HALF_WIDTH; c += 8) {
    const uint64_t word = load_word(below + c);
    store_word(below + c, Gain ? word + ONES_BELOW[8] : word - ONES_BELOW[8]);
  }
#endif
}

#if defined(__SSE2__)
// ONES_BELOW_16[k]: 1 in each of bytes 0 .. k - 1 of a 16-byte block.
alignas(16) constexpr std::array<std::array<uint8_t, 16>, 17> ONES_BELOW_16 = [] {
  std::array<std::array<uint8_t, 16>, 17> ones{};
  for (int k = 0; k <= 16; ++k)
    for (int b = 0; b < k; ++b) ones[k][b] = 1;
  return ones;
}();
#endif

// The counts after a man went from `from` to `to`, for any two cells: a jump's
// 10 or 12 cells as one 16-byte block.
inline void move_counts(uint8_t* below, int from, int to) {
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
#if defined(__SSE2__)
  if (hi - lo <= 16) {
    const __m128i ones = _mm_load_si128(reinterpret_cast<const __m128i*>(ONES_BELOW_16[hi - lo].data()));
    const __m128i counts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + lo + 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(below + lo + 1),
                     from < to ? _mm_sub_epi8(counts, ones) : _mm_add_epi8(counts, ones));
    return;
  }
#endif
  for (int c = lo; c < hi; c += 8) {
    if (from < to)
      shift_counts_near<true>(below, c, std::min(c + 8, hi));
    else
      shift_counts_near<false>(below, c, std::min(c + 8, hi));
  }
}

// 32 bytes from `from` to `to` (the two may overlap), read before written.
inline void copy_32(const uint8_t* from, uint8_t* to) {
#if defined(__SSE2__)
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
#else
  uint8_t bytes[32];
  std::memcpy(bytes, from, sizeof bytes);
  std::memcpy(to, bytes, sizeof bytes);
#endif
}

// Removing the entry at place `at` (at < count <= 32) and inserting cell at place
// `at` (at <= count < 32): the entries past the place move one slot as one 32-byte
// copy, and the 32 slots from the old (or new) last one on are written back as
// they were, so that the slots past the count keep what they held. No loop over
// the entries that move.
inline void remove_entry(PieceList& list, int at, int count) {
  uint8_t* const slots = list.data();
  uint8_t kept[32];
  copy_32(slots + count - 1, kept);
  copy_32(slots + at + 1, slots + at);
  copy_32(kept, slots + count - 1);
}

inline void insert_entry(PieceList& list, int at, int cell, int count) {
  uint8_t* const slots = list.data();
  uint8_t kept[32];
  copy_32(slots + count + 1, kept);
  copy_32(slots + at, slots + at + 1);
  slots[at] = static_cast<uint8_t>(cell);
  copy_32(kept, slots + count + 1);
}

// A man's single jump from `from` over an enemy man on `over` to `to`, forward or
// back, or its undoing (Undo: the man goes back from `from` to `to` and the enemy
// man returns), with board, lists, masks, counts and material changed as the full
// capture functions change them: the man's entry slides in one word, the enemy's
// entry is removed or inserted by block copies. False, with nothing changed, when
// the cells do not hold that jump or a list is out of reach of those copies;
// promotions are the caller's to leave out.
template <bool White, bool Undo>
inline bool jump_man(BoardState& s, int from, int over, int to) {
  constexpr PieceCode MAN = White ? WHITE_MAN : BLACK_MAN;
  uint64_t& own = White ? s.white_men_cells : s.black_men_cells;
  uint64_t& enemy = White ? s.black_men_cells : s.white_men_cells;
  int16_t& enemy_count = White ? s.black_men_count : s.white_men_count;
  uint8_t* const own_below = White ? s.white_men_below.data() : s.black_men_below.data();
  uint8_t* const enemy_below = White ? s.black_men_below.data() : s.white_men_below.data();
  const uint64_t own_before = own;
  const bool enemy_there = (enemy & cell_bit(over)) != 0;
  const int at = enemy_below[over];
  const bool enemy_ready = Undo ? !enemy_there && at <= enemy_count && enemy_count < 32
                                : enemy_there && at < enemy_count && enemy_count <= 32 && s.game_board[over] == -MAN;
  if (!enemy_ready || over == from || (own_before & (cell_bit(from) | cell_bit(to))) != cell_bit(from) ||
      (from < to ? to - from : from - to) - 1u >= 13u)
    return false;
  PieceList& own_list = White ? s.white_men : s.black_men;
  if (!(to < from ? slide_entry<true>(own_list, own_below, from, to)
                  : slide_entry<false>(own_list, own_below, from, to)))
    return false;
  move_counts(own_below, from, to);
  own = own_before ^ (cell_bit(from) | cell_bit(to));
  s.game_board[from] = CELL_EMPTY;
  PieceList& enemy_list = White ? s.black_men : s.white_men;
  if (Undo) {
    insert_entry(enemy_list, at, over, enemy_count);
    ++enemy_count;
    shift_counts_above<true>(enemy_below, over);
    enemy |= cell_bit(over);
    s.game_board[over] = static_cast<PieceCode>(-MAN);
    s.material = static_cast<int16_t>(s.material - MAN);
  } else {
    remove_entry(enemy_list, at, enemy_count);
    --enemy_count;
    shift_counts_above<false>(enemy_below, over);
    enemy &= ~cell_bit(over);
    s.game_board[over] = CELL_EMPTY;
    s.material = static_cast<int16_t>(s.material + MAN);
  }
  s.game_board[to] = MAN;
  return true;
}

// move_cell kept out of the callers that only rarely need it.
[[gnu::noinline]] void move_cell_elsewhere(PieceList& list, int from, int to, int count) {
  move_cell(list, from, to, count);
}

// One kind of piece of one side: list, count, mask and (men only) the counts of
// men below each cell, changed together. A man's entry is found from those
// counts, and moved by block copies or a slide without a loop; kings' lists are
// short and their moves long, so the loops over their few entries are cheaper.
struct PieceSet {
  PieceList& list;
  int16_t& count;
  uint64_t& cells;
  uint8_t* below;  // null for kings

  bool holds(int cell) const { return (cells >> (cell - 1) & 1) != 0; }

  void take_off(int cell) {
    if (below != nullptr && holds(cell)) {
      if (count > 0 && count <= 32 && below[cell] < count) {
        remove_entry(list, below[cell], count);
        --count;
      } else if (remove_from_piece_list(list, cell, count)) {
        --count;
      }
      shift_counts_above<false>(below, cell);
    } else if (remove_from_piece_list(list, cell, count)) {
      --count;
    }
    cells &= ~cell_bit(cell);
  }
  void put_on(int cell) {
    if (below != nullptr && !holds(cell)) {
      if (count >= 0 && count < 32 && below[cell] <= count) {
        insert_entry(list, below[cell], cell, count);
        ++count;
      } else if (insert_into_piece_list(list, cell, count)) {
        ++count;
      }
      shift_counts_above<true>(below, cell);
    } else if (insert_into_piece_list(list, cell, count)) {
      ++count;
    }
    cells |= cell_bit(cell);
  }
  // from may equal to.
  [[gnu::always_inline]] void move(int from, int to) {
    if (below == nullptr) {
      move_cell(list, from, to, count);
    } else if (from != to && holds(from) && !holds(to)) {
      if (!(to < from ? slide_entry<true>(list, below, from, to) : slide_entry<false>(list, below, from, to)))
        move_cell_elsewhere(list, from, to, count);
      move_counts(below, from, to);
    } else {
      // Not one man to an empty cell: the counts follow the mask's two changes.
      move_cell_elsewhere(list, from, to, count);
      if (holds(from)) shift_counts_above<false>(below, from);
      if (from == to || !holds(to)) shift_counts_above<true>(below, to);
    }
    cells = (cells & ~cell_bit(from)) | cell_bit(to);
  }
};

PieceSet men_of(BoardState& s, int16_t side) {
  return side == WHITE ? PieceSet{s.white_men, s.white_men_count, s.white_men_cells, s.white_men_below.data()}
                       : PieceSet{s.black_men, s.black_men_count, s.black_men_cells, s.black_men_below.data()};
}
PieceSet kings_of(BoardState& s, int16_t side) {
  return side == WHITE ? PieceSet{s.white_kings, s.white_kings_count, s.white_kings_cells, nullptr}
                       : PieceSet{s.black_kings, s.black_kings_count, s.black_kings_cells, nullptr};
}

// A man's step: board, list, mask and counts.
template <bool White>
inline void step_man(BoardState& s, int from, int to) {
  men_of(s, White ? WHITE : BLACK).move(from, to);
  s.game_board[from] = CELL_EMPTY;
  s.game_board[to] = White ? WHITE_MAN : BLACK_MAN;
}

// Man of side on cell becomes a king (or back) in the lists and the material sum.
[[gnu::noinline]] void crown(BoardState& s, int16_t side, int cell) {
  men_of(s, side).take_off(cell);
  kings_of(s, side).put_on(cell);
  s.material = static_cast<int16_t>(s.material + 2 * side);
  s.game_board[cell] = static_cast<PieceCode>(3 * side);
}
[[gnu::noinline]] void uncrown(BoardState& s, int16_t side, int cell) {
  kings_of(s, side).take_off(cell);
  men_of(s, side).put_on(cell);
  s.material = static_cast<int16_t>(s.material - 2 * side);
  s.game_board[cell] = static_cast<PieceCode>(side);
}

bool promotes(int16_t side, int cell) {
  return side == WHITE ? cell <= WHITE_PROMOTION_LAST_CELL : cell >= BLACK_PROMOTION_FIRST_CELL;
}

}  // namespace

bool is_playing_cell(int cell) {
  if (cell < 6 || cell > 59) return false;
  for (int g : GHOST_CELLS)
    if (cell == g) return false;
  return true;
}

bool remove_from_piece_list(PieceList& list, int cell, int count) {
  if (count > PIECE_LIST_MAX) count = PIECE_LIST_MAX;
  const int i = find_cell(list, cell, count);
  if (i < 0) return false;
  close_gap(list.data(), i, count);
  return true;
}

bool insert_into_piece_list(PieceList& list, int cell, int count) {
  if (count < 0 || count >= PIECE_LIST_MAX) return false;
  list[count] = PIECE_LIST_SENTINEL;
  const int i = first_not_below(list, cell, count);
  open_gap(list.data(), i, count);
  list[i] = static_cast<uint8_t>(cell);
  return true;
}

bool move_in_piece_list(PieceList& list, int from, int to, int count) { return move_cell(list, from, to, count); }

namespace {

// A man's step made and taken back in full: promotions and any step the inline
// path in the header leaves alone.
template <bool White>
void make_step_in_full(BoardState& s, SimpleMove m) {
  step_man<White>(s, m.from, m.to);
  // A man's forward step reaches only its own promotion row.
  if (m.to <= WHITE_PROMOTION_LAST_CELL)
    crown(s, WHITE, m.to);
  else if (m.to >= BLACK_PROMOTION_FIRST_CELL)
    crown(s, BLACK, m.to);
}

template <bool White>
void unmake_step_in_full(BoardState& s, SimpleMove m) {
  if (m.to <= WHITE_PROMOTION_LAST_CELL)
    uncrown(s, WHITE, m.to);
  else if (m.to >= BLACK_PROMOTION_FIRST_CELL)
    uncrown(s, BLACK, m.to);
  step_man<White>(s, m.to, m.from);
}

}  // namespace

void make_man_move_in_full(BoardState& s, int16_t side, SimpleMove m) {
  if (side == WHITE)
    make_step_in_full<true>(s, m);
  else
    make_step_in_full<false>(s, m);
}

void unmake_man_move_in_full(BoardState& s, int16_t side, SimpleMove m) {
  if (side == WHITE)
    unmake_step_in_full<true>(s, m);
  else
    unmake_step_in_full<false>(s, m);
}

void make_king_move(BoardState& s, int16_t side, SimpleMove m) {
  s.game_board[m.from] = CELL_EMPTY;
  s.game_board[m.to] = static_cast<PieceCode>(3 * side);
  kings_of(s, side).move(m.from, m.to);
}

void unmake_king_move(BoardState& s, int16_t side, SimpleMove m) {
  s.game_board[m.to] = CELL_EMPTY;
  s.game_board[m.from] = static_cast<PieceCode>(3 * side);
  kings_of(s, side).move(m.to, m.from);
}

namespace {

[[gnu::noinline]] void make_capture_in_full(BoardState& s, const CapturePath& p, int jumps, int16_t side,
                                            CaptureUndo& undo) {
  const int final_cell = p.landing[jumps - 1];
  const auto enemy = static_cast<int16_t>(-side);
  const auto enemy_king = static_cast<PieceCode>(3 * enemy);
  s.game_board[p.start] = CELL_EMPTY;
  (p.is_king ? kings_of(s, side) : men_of(s, side)).move(p.start, final_cell);
  undo.start = p.start;
  for (int k = 0; k < jumps; ++k) {
    const int c = p.jumped[k];
    const PieceCode code = s.game_board[c];
    undo.jumped[k] = static_cast<int8_t>(c);
    undo.jumped_code[k] = code;
    s.material = static_cast<int16_t>(s.material - code);
    (code == enemy_king ? kings_of(s, enemy) : men_of(s, enemy)).take_off(c);
    s.game_board[c] = CELL_EMPTY;
  }
  undo.final = static_cast<int8_t>(final_cell);
  s.game_board[final_cell] = static_cast<PieceCode>(p.is_king ? 3 * side : side);
  // Promotion by the final cell only: crossing the row mid-sequence does not count.
  if (!p.is_king && promotes(side, final_cell)) crown(s, side, final_cell);
}

[[gnu::noinline]] void unmake_capture_in_full(BoardState& s, const CaptureUndo& undo, int jumps, int16_t code) {
  const int final_cell = undo.final;
  const auto side = static_cast<int16_t>(code > 0 ? WHITE : BLACK);
  const auto enemy = static_cast<int16_t>(-side);
  const bool is_king = code == WHITE_KING || code == BLACK_KING;
  s.game_board[final_cell] = CELL_EMPTY;
  if (!is_king && promotes(side, final_cell)) {
    uncrown(s, side, final_cell);
    s.game_board[final_cell] = CELL_EMPTY;
  }
  (is_king ? kings_of(s, side) : men_of(s, side)).move(final_cell, undo.start);
  for (int k = 0; k < jumps; ++k) {
    const int c = undo.jumped[k];
    const PieceCode jc = undo.jumped_code[k];
    (jc == 3 * enemy ? kings_of(s, enemy) : men_of(s, enemy)).put_on(c);
    s.material = static_cast<int16_t>(s.material + jc);
    s.game_board[c] = jc;
  }
  // Filled last, so a capture that ended on its own start square comes back right.
  s.game_board[undo.start] = static_cast<PieceCode>(code);
}

}  // namespace

void make_capture(BoardState& s, const CapturePath& p, int jumps, int16_t side, CaptureUndo& undo) {
  // The common capture on a short path: a man's single jump over a man, off the
  // promotion rows. Everything else goes to the full path before any other work.
  if (jumps != 1 || p.is_king || !board_detail::off_promotion_rows(p.landing[0]))
    return make_capture_in_full(s, p, jumps, side, undo);
  if (!(side == WHITE ? jump_man<true, false>(s, p.start, p.jumped[0], p.landing[0])
                      : jump_man<false, false>(s, p.start, p.jumped[0], p.landing[0])))
    return make_capture_in_full(s, p, jumps, side, undo);
  undo.start = p.start;
  undo.final = p.landing[0];
  undo.jumped[0] = p.jumped[0];
  undo.jumped_code[0] = static_cast<int8_t>(-side);
}

void unmake_capture(BoardState& s, const CaptureUndo& undo, int jumps, int16_t code) {
  if (jumps != 1 || (code != WHITE_MAN && code != BLACK_MAN) || undo.jumped_code[0] != -code ||
      !board_detail::off_promotion_rows(undo.final))
    return unmake_capture_in_full(s, undo, jumps, code);
  if (!(code == WHITE_MAN ? jump_man<true, true>(s, undo.final, undo.jumped[0], undo.start)
                          : jump_man<false, true>(s, undo.final, undo.jumped[0], undo.start)))
    unmake_capture_in_full(s, undo, jumps, code);
}

void set_up_initial_position(Board& b, int16_t& side) {
  constexpr int N = BOARD_HALF_WIDTH;
  b.fill(CELL_EMPTY);
  for (int i = 0; i <= N; ++i) {
    b[i] = CELL_OFF_BOARD;
    b[BOARD_CELLS - 1 - i] = CELL_OFF_BOARD;
    b[i * (2 * N + 1) + N] = CELL_OFF_BOARD;
  }
  for (int sq = 1; sq <= (N - 1) * N; ++sq) b[square_to_cell(static_cast<int16_t>(sq))] = BLACK_MAN;
  for (int sq = 2 * N * N - (N - 1) * N + 1; sq <= 2 * N * N; ++sq)
    b[square_to_cell(static_cast<int16_t>(sq))] = WHITE_MAN;
  side = WHITE;
}

void rebuild_piece_lists(BoardState& s) {
  s.white_men_count = s.black_men_count = s.white_kings_count = s.black_kings_count = 0;
  for (int c = 0; c < BOARD_CELLS; ++c) {
    PieceCode& code = s.game_board[c];
    if (!is_playing_cell(c)) {
      code = CELL_OFF_BOARD;
      continue;
    }
    switch (code) {
      case WHITE_MAN:
        s.white_men[s.white_men_count++] = static_cast<uint8_t>(c);
        break;
      case BLACK_MAN:
        s.black_men[s.black_men_count++] = static_cast<uint8_t>(c);
        break;
      case WHITE_KING:
        s.white_kings[s.white_kings_count++] = static_cast<uint8_t>(c);
        break;
      case BLACK_KING:
        s.black_kings[s.black_kings_count++] = static_cast<uint8_t>(c);
        break;
      case CELL_EMPTY:
        break;
      default:
        code = CELL_EMPTY;
        break;
    }
  }
  s.material = count_material(s.game_board);
  const auto mask_of = [](const PieceList& list, int count) {
    uint64_t cells = 0;
    for (int i = 0; i < count; ++i) cells |= cell_bit(list[i]);
    return cells;
  };
  s.white_men_cells = mask_of(s.white_men, s.white_men_count);
  s.black_men_cells = mask_of(s.black_men, s.black_men_count);
  s.white_kings_cells = mask_of(s.white_kings, s.white_kings_count);
  s.black_kings_cells = mask_of(s.black_kings, s.black_kings_count);
  const auto count_below = [](uint64_t cells, std::array<uint8_t, MEN_BELOW_SLOTS>& below) {
    int n = 0;
    for (int c = 0; c < MEN_BELOW_SLOTS; ++c) {
      below[c] = static_cast<uint8_t>(n);
      if (c >= 1 && c <= 64) n += static_cast<int>(cells >> (c - 1) & 1);
    }
  };
  count_below(s.white_men_cells, s.white_men_below);
  count_below(s.black_men_cells, s.black_men_below);
}

int16_t count_material(const Board& b) {
  int16_t sum = 0;
  for (PieceCode code : b)
    if (code != CELL_OFF_BOARD) sum = static_cast<int16_t>(sum + code);
  return sum;
}

void append_record_entry(GameRecord& r, const RecordEntry& e) {
  if (r.record_last >= RECORD_CAPACITY - 1) {
    for (int i = 1; i < RECORD_CAPACITY; ++i) r.game_record[i - 1] = r.game_record[i];
    r.record_last = RECORD_CAPACITY - 1;
  } else {
    ++r.record_last;
  }
  r.game_record[r.record_last] = e;
}

SimpleMove record_simple_move(const RecordEntry& e) { return {e.move.start, e.move.final}; }

RecordEntry simple_move_entry(PieceCode moved_code, SimpleMove m) {
  RecordEntry e;
  e.moved_code = moved_code;
  e.jump_count = 0;
  e.move.start = m.from;
  e.move.final = m.to;
  return e;
}

RecordEntry capture_entry(PieceCode moved_code, int jumps, const CaptureUndo& undo) {
  RecordEntry e;
  e.moved_code = moved_code;
  e.jump_count = static_cast<uint8_t>(jumps);
  e.move = undo;
  return e;
}

bool record_entry_is_valid(const RecordEntry& e) {
  if (e.jump_count > MAX_JUMPS) return false;
  if (!is_playing_cell(e.move.start) || !is_playing_cell(e.move.final)) return false;
  for (int k = 0; k < e.jump_count; ++k)
    if (!is_playing_cell(e.move.jumped[k])) return false;
  return true;
}

void undo_record_entry(BoardState& s, const RecordEntry& e) {
  if (!record_entry_is_valid(e)) return;
  if (e.jump_count != 0) {
    unmake_capture(s, e.move, e.jump_count, e.moved_code);
    return;
  }
  const SimpleMove m = record_simple_move(e);
  switch (e.moved_code) {
    case WHITE_MAN:
      unmake_man_move(s, WHITE, m);
      break;
    case BLACK_MAN:
      unmake_man_move(s, BLACK, m);
      break;
    case WHITE_KING:
      unmake_king_move(s, WHITE, m);
      break;
    default:
      unmake_king_move(s, BLACK, m);
      break;
  }
}

}  // namespace draughts
