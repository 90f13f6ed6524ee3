#include "draughts/move_generation.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace draughts {

namespace {

constexpr int STEPS[4] = {6, 5, -5, -6};

// Working record of one capture search. The moving piece's start cell is empty
// throughout, and every jumped piece stays on the board as CELL_OFF_BOARD until the
// search returns from its jump, so it can neither be jumped again nor passed.
struct CaptureSearch {
  Board& board;
  CapturePath* capture_out;
  int16_t capture_capacity;
  PieceCode enemy_man_code;
  PieceCode enemy_king_code;
  CapturePath current_path{};
  int16_t current_jumps = 0;
  std::array<int8_t, MAX_JUMPS + 1> jumped_codes{};
  int16_t longest_jumps = 1;
  int16_t longest_count = 0;
  bool found = false;
  bool truncated = false;

  bool is_enemy(PieceCode code) const { return code == enemy_man_code || code == enemy_king_code; }

  int end_cell() const {
    return current_jumps == 0 ? current_path.start : current_path.landing[current_jumps - 1];
  }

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
    for (int d : STEPS) {
      const int a = p + d;
      if (is_enemy(board[a]) && board[a + d] == CELL_EMPTY) {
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

static_assert(std::endian::native == std::endian::little, "neighbours() reads cells as little-endian words");

// The four diagonal neighbours of a playing cell as one word: byte 0 is cell - 6,
// byte 1 cell - 5, byte 2 cell + 5, byte 3 cell + 6 (all inside the array).
inline uint32_t neighbours(const Board& b, int cell) {
  uint16_t up, down;
  std::memcpy(&up, &b[cell - 6], 2);
  std::memcpy(&down, &b[cell + 5], 2);
  return static_cast<uint32_t>(up) | static_cast<uint32_t>(down) << 16;
}

constexpr uint32_t LOW_BITS = 0x01010101u;

// Bit 0 of each byte set where that byte holds CELL_EMPTY: every other code has
// bit 0 or bit 1 set.
inline uint32_t empty_bytes(uint32_t x) { return ~(x | x >> 1) & LOW_BITS; }

// Bit 0 of each byte set where that byte holds a piece of the side's opponent:
// black pieces (-1, -3) have bit 7 set; white pieces (1, 3) have bit 0 set and bit 7
// clear, which tells them from CELL_OFF_BOARD (2).
template <bool White>
inline uint32_t enemy_bytes(uint32_t x) {
  if constexpr (White)
    return x >> 7 & LOW_BITS;
  else
    return x & ~(x >> 7) & LOW_BITS;
}

// True when the man on cell has a first jump (the full search is needed only then).
// enemies: its enemy neighbours as from enemy_bytes; a cell behind an enemy piece is
// always inside the array.
inline bool man_can_capture(const Board& b, int cell, uint32_t enemies) {
  return ((enemies & 0x00000001u) && b[cell - 12] == CELL_EMPTY) ||
         ((enemies & 0x00000100u) && b[cell - 10] == CELL_EMPTY) ||
         ((enemies & 0x00010000u) && b[cell + 10] == CELL_EMPTY) ||
         ((enemies & 0x01000000u) && b[cell + 12] == CELL_EMPTY);
}

inline void put_step(SimpleMove* list, int index, int from, int to) {
  const auto v = static_cast<uint16_t>(from + (to << 8));  // cells are 0..65
  std::memcpy(static_cast<void*>(&list[index]), &v, sizeof v);
}

template <bool White>
MoveCounts generate(BoardState& s, const MoveListRefs& out) {
  constexpr int16_t side = White ? WHITE : BLACK;
  const PieceList& men = White ? s.white_men : s.black_men;
  const PieceList& kings = White ? s.white_kings : s.black_kings;
  const int men_count = White ? s.white_men_count : s.black_men_count;
  const int kings_count = std::min<int>(White ? s.white_kings_count : s.black_kings_count, PIECE_LIST_MAX);
  Board& board = s.game_board;

  // One pass over the men, from the side's back rows forward, lists the man steps
  // and notes the men next to an enemy piece; only when one of those has a first
  // jump are captures searched and the steps dropped. White tries -5 (byte 1) then
  // -6 (byte 0), black +6 (byte 3) then +5 (byte 2).
  constexpr int first_step = White ? -5 : 6;
  constexpr int second_step = White ? -6 : 5;
  constexpr int first_byte = White ? 1 : 3;
  constexpr int second_byte = White ? 0 : 2;
  MoveCounts r;
  int steps = 0;
  int near_enemy = 0;
  std::array<uint8_t, PIECE_LIST_SLOTS> candidates;  // in the order visited
  SimpleMove* const step_out = out.man_steps;
  const int count = std::min(men_count, PIECE_LIST_MAX);
  const auto man_at = [&](int n) -> int { return White ? men[count - 1 - n] : men[n]; };
  if (2 * count <= out.man_step_capacity) {
    for (int n = 0; n < count; ++n) {  // both steps written, kept when the target is empty
      const int cell = man_at(n);
      const uint32_t near = neighbours(board, cell);
      candidates[near_enemy] = static_cast<uint8_t>(cell);
      near_enemy += enemy_bytes<White>(near) != 0;
      const uint32_t free = empty_bytes(near);
      put_step(step_out, steps, cell, cell + first_step);
      steps += free >> (8 * first_byte) & 1;
      put_step(step_out, steps, cell, cell + second_step);
      steps += free >> (8 * second_byte) & 1;
    }
  } else {
    for (int n = 0; n < count; ++n) {
      const int cell = man_at(n);
      const uint32_t near = neighbours(board, cell);
      candidates[near_enemy] = static_cast<uint8_t>(cell);
      near_enemy += enemy_bytes<White>(near) != 0;
      const uint32_t free = empty_bytes(near);
      for (const int step : {first_step, second_step}) {
        if (!(free >> (8 * (step == first_step ? first_byte : second_byte)) & 1)) continue;
        if (steps < out.man_step_capacity)
          put_step(step_out, steps++, cell, cell + step);
        else
          r.truncated = true;
      }
    }
  }

  CaptureSearch cs{board, out.captures, out.capture_capacity, static_cast<PieceCode>(-side),
                   static_cast<PieceCode>(-3 * side)};
  for (int i = 0; i < near_enemy; ++i) {
    const int cell = White ? candidates[near_enemy - 1 - i] : candidates[i];  // ascending cells
    if (!man_can_capture(board, cell, enemy_bytes<White>(neighbours(board, cell)))) continue;
    cs.current_path.start = static_cast<int8_t>(cell);
    cs.current_path.is_king = 0;
    board[cell] = CELL_EMPTY;
    cs.current_jumps = 0;
    cs.search_man_captures();
    board[cell] = static_cast<PieceCode>(side);
  }
  for (int i = 0; i < kings_count; ++i) cs.start_king_captures(kings[i], static_cast<PieceCode>(3 * side));
  if (cs.found) {
    r = MoveCounts{};
    r.capture_length = cs.longest_jumps;
    r.capture_count = cs.longest_count;
    r.truncated = cs.truncated;
    return r;
  }
  r.man_step_count = static_cast<int16_t>(steps);

  int16_t slides = 0;
  for (int i = 0; i < kings_count; ++i)
    if (!add_king_slides(board, kings[i], out.king_moves, out.king_move_capacity, slides)) r.truncated = true;
  r.king_move_count = slides;
  return r;
}

}  // namespace

MoveListRefs MoveList::refs() {
  return {captures.data(), static_cast<int16_t>(captures.size()), man_steps.data(),
          static_cast<int16_t>(man_steps.size()), king_moves.data(),
          static_cast<int16_t>(king_moves.size())};
}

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

const MoveCounts& generate_moves(BoardState& s, int16_t side, MoveList& list) {
  list.counts = generate_moves(s, side, list.refs());
  return list.counts;
}

}  // namespace draughts
