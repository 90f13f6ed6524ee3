#include "draughts/move_generation.h"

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

// True when the man on cell has a first jump (the full search is needed only then).
inline bool man_can_capture(const Board& b, int cell, PieceCode enemy_man, PieceCode enemy_king) {
  for (int d : STEPS) {
    const PieceCode code = b[cell + d];
    if ((code == enemy_man || code == enemy_king) && b[cell + 2 * d] == CELL_EMPTY) return true;
  }
  return false;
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
  const bool white = side == WHITE;
  const PieceList& men = white ? s.white_men : s.black_men;
  const PieceList& kings = white ? s.white_kings : s.black_kings;
  const int men_count = white ? s.white_men_count : s.black_men_count;
  const int kings_count = white ? s.white_kings_count : s.black_kings_count;
  const auto enemy_man = static_cast<PieceCode>(-side);
  const auto enemy_king = static_cast<PieceCode>(-3 * side);
  Board& board = s.game_board;

  CaptureSearch cs{board, out.captures, out.capture_capacity, enemy_man, enemy_king};
  for (int i = 0; i < men_count; ++i) {
    const int cell = men[i];
    if (!man_can_capture(board, cell, enemy_man, enemy_king)) continue;
    cs.current_path.start = static_cast<int8_t>(cell);
    cs.current_path.is_king = 0;
    board[cell] = CELL_EMPTY;
    cs.current_jumps = 0;
    cs.search_man_captures();
    board[cell] = static_cast<PieceCode>(side);
  }
  for (int i = 0; i < kings_count; ++i) cs.start_king_captures(kings[i], static_cast<PieceCode>(3 * side));

  MoveCounts r;
  if (cs.found) {
    r.capture_length = cs.longest_jumps;
    r.capture_count = cs.longest_count;
    r.truncated = cs.truncated;
    return r;
  }

  // Man steps, from the side's back rows forward.
  const int first_step = white ? -5 : 6;
  const int second_step = white ? -6 : 5;
  int16_t steps = 0;
  auto add_step = [&](int from, int to) {
    if (board[to] != CELL_EMPTY) return;
    if (steps < out.man_step_capacity)
      out.man_steps[steps++] = {static_cast<int8_t>(from), static_cast<int8_t>(to)};
    else
      r.truncated = true;
  };
  for (int n = 0; n < men_count; ++n) {
    const int cell = white ? men[men_count - 1 - n] : men[n];
    add_step(cell, cell + first_step);
    add_step(cell, cell + second_step);
  }
  r.man_step_count = steps;

  int16_t slides = 0;
  for (int i = 0; i < kings_count; ++i)
    if (!add_king_slides(board, kings[i], out.king_moves, out.king_move_capacity, slides)) r.truncated = true;
  r.king_move_count = slides;
  return r;
}

const MoveCounts& generate_moves(BoardState& s, int16_t side, MoveList& list) {
  list.counts = generate_moves(s, side, list.refs());
  return list.counts;
}

}  // namespace draughts
