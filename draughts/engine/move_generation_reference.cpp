// The earlier, board-reading move generator, kept unchanged but for its namespace,
// for the tests only: the generator proper must list the same moves in the same
// order.
#include "draughts/engine/move_generation_reference.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace draughts::reference {

namespace {

constexpr int STEPS[4] = {6, 5, -5, -6};

// Working record of one capture search. The moving piece's start cell is empty
// throughout, and every jumped piece stays on the board as CELL_OFF_BOARD until the
// search returns from its jump, so it can neither be jumped again nor passed.
static_assert(std::endian::native == std::endian::little, "a man's capture search reads cells as little-endian words");

template <bool White>
struct CaptureSearch {
  Board& board;
  CapturePath* capture_out;
  int16_t capture_capacity;
  CapturePath current_path{};
  int16_t current_jumps = 0;
  std::array<int8_t, MAX_JUMPS + 1> jumped_codes{};
  int16_t longest_jumps = 1;
  int16_t longest_count = 0;
  bool found = false;
  bool truncated = false;

  // Black's codes are the negative ones; white's are 1 and 3, the odd positive
  // codes (CELL_OFF_BOARD is 2).
  static bool is_enemy(PieceCode code) {
    if constexpr (White)
      return code < 0;
    else
      return (code | 2) == 3;
  }

  int end_cell() const { return current_jumps == 0 ? current_path.start : current_path.landing[current_jumps - 1]; }

  // Puts the jump over `over` onto `to` on the path and marks the jumped piece.
  void push_jump(int over, int to) {
    const int k = ++current_jumps;
    current_path.landing[k - 1] = static_cast<int8_t>(to);
    current_path.jumped[k - 1] = static_cast<int8_t>(over);
    jumped_codes[k] = board[over];
    board[over] = CELL_OFF_BOARD;
  }
  void pop_jump(int over) {
    board[over] = jumped_codes[current_jumps];
    --current_jumps;
  }

  // Called after the deeper search: a sequence that could go on has already
  // recorded a longer one, so only maximal sequences are kept.
  void record() {
    found = true;
    if (current_jumps > longest_jumps) {
      longest_jumps = current_jumps;
      longest_count = 0;
      truncated = false;
    } else if (current_jumps < longest_jumps) {
      return;
    }
    if (longest_count < capture_capacity)
      capture_out[longest_count++] = current_path;
    else
      truncated = true;
  }

  void search_man_captures() {
    if (current_jumps >= MAX_JUMPS) return;  // recorded at 15 as if it could not go on
    const int p = end_cell();
    // The four neighbours read as one word, bytes p - 6, p - 5, p + 5, p + 6; bit 8k
    // set where byte k holds an enemy piece. The deeper searches put the board back
    // as it was, so the word stays right for every direction. Directions are tried
    // +6, +5, -5, -6: from the top byte down.
    uint16_t up, down;
    std::memcpy(&up, &board[p - 6], 2);
    std::memcpy(&down, &board[p + 5], 2);
    const uint32_t near = static_cast<uint32_t>(up) | static_cast<uint32_t>(down) << 16;
    uint32_t enemies = White ? near >> 7 & 0x01010101u : near & ~(near >> 7) & 0x01010101u;
    while (enemies != 0) {
      const int byte = (31 - std::countl_zero(enemies)) >> 3;
      enemies &= ~(0xFFu << (8 * byte));
      constexpr int BYTE_STEPS[4] = {-6, -5, 5, 6};
      const int d = BYTE_STEPS[byte];
      const int a = p + d;
      if (board[a + d] == CELL_EMPTY) {
        push_jump(a, a + d);
        search_man_captures();
        record();
        pop_jump(a);
      }
    }
  }

  void search_king_captures() {
    if (current_jumps >= MAX_JUMPS) return;
    const int p = end_cell();
    for (int d : STEPS) {
      int a = p + d;
      while (board[a] == CELL_EMPTY) a += d;
      if (!is_enemy(board[a])) continue;
      for (int b = a + d; board[b] == CELL_EMPTY; b += d) {
        push_jump(a, b);
        search_king_captures();
        record();
        pop_jump(a);
      }
    }
  }

  void start_king_captures(int cell, PieceCode own_code) {
    current_path.start = static_cast<int8_t>(cell);
    current_path.is_king = 1;
    board[cell] = CELL_EMPTY;
    current_jumps = 0;
    search_king_captures();
    board[cell] = own_code;
  }
};

// The cells 1..64 as the bits of one word, bit i for cell i + 1 (cells 0 and 65 are
// border and only ever read as "not empty", which a bit shifted out of the word
// gives). A neighbour c + d of the cells in a mask is the mask shifted by d.
template <int D>
constexpr uint64_t shifted(uint64_t m) {
  if constexpr (D > 0)
    return m >> D;
  else
    return m << -D;
}

// What one side's move search reads of the board.
struct CellMasks {
  uint64_t empty = 0;
  uint64_t own_men = 0;
  uint64_t enemy = 0;  // men and kings of the opponent
};

template <bool White>
inline CellMasks cell_masks(const Board& b) {
  CellMasks m;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i man = _mm_set1_epi8(White ? WHITE_MAN : BLACK_MAN);
  const __m128i white_man = _mm_set1_epi8(WHITE_MAN);
  const __m128i white_king = _mm_set1_epi8(WHITE_KING);
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + 1 + 16 * k));
    const int shift = 16 * k;
    m.empty |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << shift;
    m.own_men |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, man)))) << shift;
    // Black's pieces are the negative codes; white's are 1 and 3.
    const __m128i enemy = White ? v : _mm_or_si128(_mm_cmpeq_epi8(v, white_man), _mm_cmpeq_epi8(v, white_king));
    m.enemy |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(enemy))) << shift;
  }
#else
  for (int c = 1; c <= 64; ++c) {
    const uint64_t bit = uint64_t{1} << (c - 1);
    const PieceCode code = b[c];
    if (code == CELL_EMPTY) m.empty |= bit;
    if (code == (White ? WHITE_MAN : BLACK_MAN)) m.own_men |= bit;
    if (White ? (code == BLACK_MAN || code == BLACK_KING) : (code == WHITE_MAN || code == WHITE_KING)) m.enemy |= bit;
  }
#endif
  return m;
}

// The men of the mask that have a first jump in direction D.
template <int D>
inline uint64_t jumpers(const CellMasks& m) {
  return m.own_men & shifted<D>(m.enemy) & shifted<2 * D>(m.empty);
}
inline uint64_t men_with_a_jump(const CellMasks& m) {
  return jumpers<6>(m) | jumpers<5>(m) | jumpers<-5>(m) | jumpers<-6>(m);
}

// A man steps forward only: white toward lower cells, trying -5 then -6, black
// toward higher ones, trying +6 then +5.
template <bool White>
struct ManSteps {
  static constexpr int first = White ? -5 : 6;
  static constexpr int second = White ? -6 : 5;
  uint64_t first_mask;
  uint64_t second_mask;
  explicit ManSteps(const CellMasks& m)
      : first_mask(m.own_men & shifted<first>(m.empty)), second_mask(m.own_men & shifted<second>(m.empty)) {}
  // The number of steps where it is 0 or 1, otherwise a number above 1.
  int count_up_to_two() const {
    return (first_mask != 0) + (second_mask != 0) + ((first_mask & (first_mask - 1)) != 0) +
           ((second_mask & (second_mask - 1)) != 0);
  }
};

inline void put_step(SimpleMove* list, int index, int from, int to) {
  const auto v = static_cast<uint16_t>(from + (to << 8));  // cells are 0..65
  std::memcpy(static_cast<void*>(&list[index]), &v, sizeof v);
}

// The men with a step, from the side's back rows forward: white from the highest
// cell down, black from the lowest up. visit(cell, first, second) is told which of
// the two steps the man has.
template <bool White, typename Visit>
inline void for_each_stepping_man(const ManSteps<White>& steps, Visit visit) {
  uint64_t any = steps.first_mask | steps.second_mask;
  while (any) {
    const int bit = White ? 63 - std::countl_zero(any) : std::countr_zero(any);
    any &= ~(uint64_t{1} << bit);
    visit(bit + 1, static_cast<int>(steps.first_mask >> bit & 1), static_cast<int>(steps.second_mask >> bit & 1));
  }
}

template <bool White>
MoveCounts generate(BoardState& s, const MoveListRefs& out) {
  constexpr int16_t side = White ? WHITE : BLACK;
  const PieceList& kings = White ? s.white_kings : s.black_kings;
  const int kings_count = std::min<int>(White ? s.white_kings_count : s.black_kings_count, PIECE_LIST_MAX);
  Board& board = s.game_board;
  const CellMasks masks = cell_masks<White>(board);

  // Captures first: only when a man has a first jump, or there are kings, is the
  // capture search run; men in ascending cell order, then the kings in list order.
  uint64_t capturing_men = men_with_a_jump(masks);
  if (capturing_men != 0 || kings_count > 0) {
    CaptureSearch<White> cs{board, out.captures, out.capture_capacity};
    for (; capturing_men != 0; capturing_men &= capturing_men - 1) {
      const int cell = std::countr_zero(capturing_men) + 1;
      cs.current_path.start = static_cast<int8_t>(cell);
      cs.current_path.is_king = 0;
      board[cell] = CELL_EMPTY;
      cs.current_jumps = 0;
      cs.search_man_captures();
      board[cell] = static_cast<PieceCode>(side);
    }
    for (int i = 0; i < kings_count; ++i) cs.start_king_captures(kings[i], static_cast<PieceCode>(3 * side));
    if (cs.found) {
      MoveCounts r;
      r.capture_length = cs.longest_jumps;
      r.capture_count = cs.longest_count;
      r.truncated = cs.truncated;
      return r;
    }
  }

  MoveCounts r;
  const ManSteps<White> steps(masks);
  SimpleMove* const step_out = out.man_steps;
  const int room = out.man_step_capacity;
  int written = 0;
  for_each_stepping_man(steps, [&](int cell, int first, int second) {
    if (written + 2 <= room) {
      // Both steps as one word (from, to, from, to; every byte stays within 0..65);
      // a man with only the second step has it moved into the first place. What
      // lies past the steps kept is overwritten or out of the list.
      constexpr uint32_t offsets = static_cast<uint32_t>(steps.first * 0x100 + steps.second * 0x1000000);
      const uint32_t both = static_cast<uint32_t>(cell) * 0x01010101u + offsets;
      const uint32_t word = first ? both : both >> 16;
      std::memcpy(static_cast<void*>(step_out + written), &word, sizeof word);
      written += first + second;
      return;
    }
    for (const int step : {first ? steps.first : 0, second ? steps.second : 0}) {
      if (step == 0) continue;
      if (written < room)
        put_step(step_out, written++, cell, cell + step);
      else
        r.truncated = true;
    }
  });
  r.man_step_count = static_cast<int16_t>(written);

  int16_t slides = 0;
  for (int i = 0; i < kings_count; ++i)
    if (!reference::add_king_slides(board, kings[i], out.king_moves, out.king_move_capacity, slides))
      r.truncated = true;
  r.king_move_count = slides;
  return r;
}

template <bool White>
bool quiet_with_choice(const BoardState& s) {
  const PieceList& kings = White ? s.white_kings : s.black_kings;
  const int kings_count = std::min<int>(White ? s.white_kings_count : s.black_kings_count, PIECE_LIST_MAX);
  const Board& board = s.game_board;
  const CellMasks masks = cell_masks<White>(board);
  if (men_with_a_jump(masks) != 0) return false;
  constexpr PieceCode enemy_man = White ? BLACK_MAN : WHITE_MAN;
  constexpr PieceCode enemy_king = White ? BLACK_KING : WHITE_KING;
  // A king captures when the first piece along a direction is an enemy with an
  // empty cell behind it (a cell past a playing cell is always inside the array);
  // every empty cell before it is one of its moves.
  int moves = ManSteps<White>(masks).count_up_to_two();
  for (int i = 0; i < kings_count; ++i) {
    for (int d : STEPS) {
      int a = kings[i] + d;
      for (; board[a] == CELL_EMPTY; a += d) ++moves;
      if ((board[a] == enemy_man || board[a] == enemy_king) && board[a + d] == CELL_EMPTY) return false;
    }
  }
  return moves > 1;
}

}  // namespace

bool add_king_slides(const Board& b, int cell, SimpleMove* list, int16_t capacity, int16_t& count) {
  bool room = true;
  for (int d : STEPS) {
    for (int t = cell + d; b[t] == CELL_EMPTY; t += d) {
      if (count >= capacity) {
        room = false;
        break;
      }
      list[count++] = {static_cast<int8_t>(cell), static_cast<int8_t>(t)};
    }
  }
  return room;
}

MoveCounts generate_moves(BoardState& s, int16_t side, const MoveListRefs& out) {
  return side == WHITE ? generate<true>(s, out) : generate<false>(s, out);
}

bool quiet_with_choice(const BoardState& s, int16_t side) {
  return side == WHITE ? quiet_with_choice<true>(s) : quiet_with_choice<false>(s);
}

const MoveCounts& generate_moves(BoardState& s, int16_t side, MoveList& list) {
  list.counts = reference::generate_moves(s, side, list.refs());
  return list.counts;
}

}  // namespace draughts::reference
