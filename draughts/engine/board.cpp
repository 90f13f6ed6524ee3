#include "draughts/engine/board.h"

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

PieceList& men_of(BoardState& s, int16_t side) { return side == WHITE ? s.white_men : s.black_men; }
PieceList& kings_of(BoardState& s, int16_t side) { return side == WHITE ? s.white_kings : s.black_kings; }
int16_t& men_count_of(BoardState& s, int16_t side) {
  return side == WHITE ? s.white_men_count : s.black_men_count;
}
int16_t& kings_count_of(BoardState& s, int16_t side) {
  return side == WHITE ? s.white_kings_count : s.black_kings_count;
}

void list_remove(PieceList& list, int16_t& count, int cell) {
  if (remove_from_piece_list(list, cell, count)) --count;
}
void list_insert(PieceList& list, int16_t& count, int cell) {
  if (insert_into_piece_list(list, cell, count)) ++count;
}

// Man of side on cell becomes a king (or back) in the lists and the material sum.
void crown(BoardState& s, int16_t side, int cell) {
  list_remove(men_of(s, side), men_count_of(s, side), cell);
  list_insert(kings_of(s, side), kings_count_of(s, side), cell);
  s.material = static_cast<int16_t>(s.material + 2 * side);
  s.game_board[cell] = static_cast<PieceCode>(3 * side);
}
void uncrown(BoardState& s, int16_t side, int cell) {
  list_remove(kings_of(s, side), kings_count_of(s, side), cell);
  list_insert(men_of(s, side), men_count_of(s, side), cell);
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
  int i = find_cell(list, cell, count);
  if (i < 0) return false;
  for (; i + 1 < count; ++i) list[i] = list[i + 1];
  return true;
}

bool insert_into_piece_list(PieceList& list, int cell, int count) {
  if (count < 0 || count >= PIECE_LIST_MAX) return false;
  list[count] = PIECE_LIST_SENTINEL;
  const int i = first_not_below(list, cell, count);
  for (int j = count; j > i; --j) list[j] = list[j - 1];
  list[i] = static_cast<uint8_t>(cell);
  return true;
}

bool move_in_piece_list(PieceList& list, int from, int to, int count) {
  return move_cell(list, from, to, count);
}

void make_man_move(BoardState& s, int16_t side, SimpleMove m) {
  s.game_board[m.from] = CELL_EMPTY;
  move_cell(men_of(s, side), m.from, m.to, men_count_of(s, side));
  s.game_board[m.to] = static_cast<PieceCode>(side);
  // A man's forward step reaches only its own promotion row.
  if (m.to <= WHITE_PROMOTION_LAST_CELL)
    crown(s, WHITE, m.to);
  else if (m.to >= BLACK_PROMOTION_FIRST_CELL)
    crown(s, BLACK, m.to);
}

void unmake_man_move(BoardState& s, int16_t side, SimpleMove m) {
  if (m.to <= WHITE_PROMOTION_LAST_CELL)
    uncrown(s, WHITE, m.to);
  else if (m.to >= BLACK_PROMOTION_FIRST_CELL)
    uncrown(s, BLACK, m.to);
  s.game_board[m.to] = CELL_EMPTY;
  move_cell(men_of(s, side), m.to, m.from, men_count_of(s, side));
  s.game_board[m.from] = static_cast<PieceCode>(side);
}

void make_king_move(BoardState& s, int16_t side, SimpleMove m) {
  s.game_board[m.from] = CELL_EMPTY;
  s.game_board[m.to] = static_cast<PieceCode>(3 * side);
  move_cell(kings_of(s, side), m.from, m.to, kings_count_of(s, side));
}

void unmake_king_move(BoardState& s, int16_t side, SimpleMove m) {
  s.game_board[m.to] = CELL_EMPTY;
  s.game_board[m.from] = static_cast<PieceCode>(3 * side);
  move_cell(kings_of(s, side), m.to, m.from, kings_count_of(s, side));
}

void make_capture(BoardState& s, const CapturePath& p, int jumps, int16_t side, CaptureUndo& undo) {
  const int final_cell = p.landing[jumps - 1];
  const auto enemy = static_cast<int16_t>(-side);
  const auto enemy_king = static_cast<PieceCode>(3 * enemy);
  s.game_board[p.start] = CELL_EMPTY;
  if (p.is_king)
    move_cell(kings_of(s, side), p.start, final_cell, kings_count_of(s, side));
  else
    move_cell(men_of(s, side), p.start, final_cell, men_count_of(s, side));
  undo.start = p.start;
  for (int k = 0; k < jumps; ++k) {
    const int c = p.jumped[k];
    const PieceCode code = s.game_board[c];
    undo.jumped[k] = static_cast<int8_t>(c);
    undo.jumped_code[k] = code;
    s.material = static_cast<int16_t>(s.material - code);
    if (code == enemy_king)
      list_remove(kings_of(s, enemy), kings_count_of(s, enemy), c);
    else
      list_remove(men_of(s, enemy), men_count_of(s, enemy), c);
    s.game_board[c] = CELL_EMPTY;
  }
  undo.final = static_cast<int8_t>(final_cell);
  s.game_board[final_cell] = static_cast<PieceCode>(p.is_king ? 3 * side : side);
  // Promotion by the final cell only: crossing the row mid-sequence does not count.
  if (!p.is_king && promotes(side, final_cell)) crown(s, side, final_cell);
}

void unmake_capture(BoardState& s, const CaptureUndo& undo, int jumps, int16_t code) {
  const int final_cell = undo.final;
  const auto side = static_cast<int16_t>(code > 0 ? WHITE : BLACK);
  const auto enemy = static_cast<int16_t>(-side);
  const bool is_king = code == WHITE_KING || code == BLACK_KING;
  s.game_board[final_cell] = CELL_EMPTY;
  if (!is_king && promotes(side, final_cell)) {
    uncrown(s, side, final_cell);
    s.game_board[final_cell] = CELL_EMPTY;
  }
  if (is_king)
    move_cell(kings_of(s, side), final_cell, undo.start, kings_count_of(s, side));
  else
    move_cell(men_of(s, side), final_cell, undo.start, men_count_of(s, side));
  for (int k = 0; k < jumps; ++k) {
    const int c = undo.jumped[k];
    const PieceCode jc = undo.jumped_code[k];
    if (jc == 3 * enemy)
      list_insert(kings_of(s, enemy), kings_count_of(s, enemy), c);
    else
      list_insert(men_of(s, enemy), men_count_of(s, enemy), c);
    s.material = static_cast<int16_t>(s.material + jc);
    s.game_board[c] = jc;
  }
  // Filled last, so a capture that ended on its own start square comes back right.
  s.game_board[undo.start] = static_cast<PieceCode>(code);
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
      case WHITE_MAN: s.white_men[s.white_men_count++] = static_cast<uint8_t>(c); break;
      case BLACK_MAN: s.black_men[s.black_men_count++] = static_cast<uint8_t>(c); break;
      case WHITE_KING: s.white_kings[s.white_kings_count++] = static_cast<uint8_t>(c); break;
      case BLACK_KING: s.black_kings[s.black_kings_count++] = static_cast<uint8_t>(c); break;
      case CELL_EMPTY: break;
      default: code = CELL_EMPTY; break;
    }
  }
  s.material = count_material(s.game_board);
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
    case WHITE_MAN: unmake_man_move(s, WHITE, m); break;
    case BLACK_MAN: unmake_man_move(s, BLACK, m); break;
    case WHITE_KING: unmake_king_move(s, WHITE, m); break;
    default: unmake_king_move(s, BLACK, m); break;
  }
}

}  // namespace draughts
