#include "draughts/engine/move_generation.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace draughts {

namespace {

using namespace generation_detail;

constexpr int STEPS[4] = {6, 5, -5, -6};

// Working record of one capture search: the path so far and the longest
// sequences found.
struct CaptureLists {
  CapturePath* capture_out;
  int16_t capture_capacity;
  CapturePath current_path{};
  int16_t current_jumps = 0;
  // The longest sequences so far: their length (1 before any is found), how many
  // are kept, and whether one was left out for want of room.
  MoveCounts longest = [] {
    MoveCounts r;
    r.capture_length = 1;
    return r;
  }();
  bool found = false;

  explicit CaptureLists(const MoveListRefs& out) : capture_out(out.captures), capture_capacity(out.capture_capacity) {}

  const MoveCounts& counts() const { return longest; }

  // Called after the deeper search: a sequence that could go on has already
  // recorded a longer one, so only maximal sequences are kept.
  void record(int jumps) {
    found = true;
    if (jumps > longest.capture_length) {
      longest.capture_length = static_cast<int16_t>(jumps);
      longest.capture_count = 0;
      longest.truncated = false;
    } else if (jumps < longest.capture_length) {
      return;
    }
    if (longest.capture_count < capture_capacity)
      capture_out[longest.capture_count++] = current_path;
    else
      longest.truncated = true;
  }

  // A man's search runs on the masks alone and leaves the board as it is: a jumped
  // piece leaves `enemies` but stays off the empty cells, so it can be neither
  // jumped again nor landed on, and the man's start counts as empty. free_behind[i]:
  // the cells whose cell two steps on in direction STEPS[i] is empty. The path's
  // length travels as `jumps`.
  std::array<uint64_t, 4> free_behind;

  template <int I>
  [[gnu::always_inline]] void man_jump(int p, uint64_t enemies, int jumps) {
    constexpr int D = STEPS[I];
    current_path.landing[jumps] = static_cast<int8_t>(p + 2 * D);
    current_path.jumped[jumps] = static_cast<int8_t>(p + D);
    search_man_captures(p + 2 * D, enemies & ~cell_bit(p + D), jumps + 1);
    record(jumps + 1);
  }

  void search_man_captures(int p, uint64_t enemies, int jumps) {
    if (jumps >= MAX_JUMPS) return;  // recorded at 15 as if it could not go on
    const uint64_t at = cell_bit(p);
    if (shifted<6>(enemies) & free_behind[0] & at) man_jump<0>(p, enemies, jumps);
    if (shifted<5>(enemies) & free_behind[1] & at) man_jump<1>(p, enemies, jumps);
    if (shifted<-5>(enemies) & free_behind[2] & at) man_jump<2>(p, enemies, jumps);
    if (shifted<-6>(enemies) & free_behind[3] & at) man_jump<3>(p, enemies, jumps);
  }

  // The man on start jumps in direction STEPS[I], which the masks (the position as
  // generation found it) show to be possible, and can go on from the landing cell
  // (see ManJumps::going_on): the search always records a longer sequence, which
  // drops this one, so it is not recorded.
  template <int I>
  void going_man_jump(const CellMasks& masks, int start) {
    constexpr int D = STEPS[I];
    current_path.landing[0] = static_cast<int8_t>(start + 2 * D);
    current_path.jumped[0] = static_cast<int8_t>(start + D);
    search_man_captures(start + 2 * D, masks.enemy & ~cell_bit(start + D), 1);
  }

  // The captures when some man's jump can go on: only those jumps are tried, in
  // ascending cell order, each trying +6, +5, -5, -6, as the single jumps would
  // only be dropped again.
  void going_men(const CellMasks& masks, const ManJumps& men) {
    current_path.is_king = 0;
    for (uint64_t all = men.men(); all != 0; all &= all - 1) {
      const uint64_t man = all & (~all + 1);
      const int cell = std::countr_zero(all) + 1;
      current_path.start = static_cast<int8_t>(cell);
      const uint64_t empty = masks.empty | man;
      free_behind = {shifted<12>(empty), shifted<10>(empty), shifted<-10>(empty), shifted<-12>(empty)};
      if (men.d6 & man) going_man_jump<0>(masks, cell);
      if (men.d5 & man) going_man_jump<1>(masks, cell);
      if (men.dm5 & man) going_man_jump<2>(masks, cell);
      if (men.dm6 & man) going_man_jump<3>(masks, cell);
    }
  }

  // Every capture of the men that can jump. Without a jump that goes on, each is
  // a single jump (whether it can go on is read from jumpers, the cells with a jump
  // in the position as found: from the landing cell the jump leaves only two cells
  // changed, the jumped one and the start, and the only direction that reaches
  // either runs back over the jumped piece, which is out of play).
  void all_men(const CellMasks& masks, const ManJumps& jumping, uint64_t jumpers) {
    const ManJumps going = jumping.going_on(jumpers);
    if (going.men() != 0) return going_men(masks, going);
    current_path.is_king = 0;
    for (uint64_t all = jumping.men(); all != 0; all &= all - 1) {
      const uint64_t man = all & (~all + 1);
      const int cell = std::countr_zero(all) + 1;
      current_path.start = static_cast<int8_t>(cell);
      auto single = [&](uint64_t direction, int d) {
        if ((direction & man) == 0) return;
        current_path.landing[0] = static_cast<int8_t>(cell + 2 * d);
        current_path.jumped[0] = static_cast<int8_t>(cell + d);
        record(1);
      };
      single(jumping.d6, 6);
      single(jumping.d5, 5);
      single(jumping.dm5, -5);
      single(jumping.dm6, -6);
    }
  }
};

// A king's search reads the board: the king's start cell is empty throughout, and
// every jumped piece stays on the board as CELL_OFF_BOARD until the search returns
// from its jump, so it can neither be jumped again nor passed.
template <bool White>
struct CaptureSearch : CaptureLists {
  Board& board;
  std::array<int8_t, MAX_JUMPS + 1> jumped_codes{};

  CaptureSearch(const MoveListRefs& out, Board& b) : CaptureLists(out), board(b) {}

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
        record(current_jumps);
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

// The whole generation: captures, then steps and king moves.
template <bool White>
MoveCounts generate_in_full(BoardState& s, const MoveListRefs& out) {
  const CellMasks masks = cell_masks<White>(s);
  const JumpCells jumps(masks);
  constexpr int16_t side = White ? WHITE : BLACK;
  const PieceList& kings = White ? s.white_kings : s.black_kings;
  const int kings_count = std::min<int>(White ? s.white_kings_count : s.black_kings_count, PIECE_LIST_MAX);
  Board& board = s.game_board;

  // Captures first: only when a man has a first jump, or there are kings, is the
  // capture search run; men in ascending cell order, each trying +6, +5, -5, -6,
  // then the kings in list order.
  const ManJumps men(masks, jumps);
  if (men.men() != 0 || kings_count > 0) {
    CaptureSearch<White> cs(out, board);
    cs.all_men(masks, men, jumps.any());
    for (int i = 0; i < kings_count; ++i) cs.start_king_captures(kings[i], static_cast<PieceCode>(3 * side));
    if (cs.found) return cs.counts();
  }

  MoveCounts r;
  const ManSteps<White> steps(masks);
  SimpleMove* const step_out = out.man_steps;
  const int room = out.man_step_capacity;
  int written = 0;
  if (room >= STEP_ROOM) {
    written = write_all_steps(steps, step_out);
  } else {
    for_each_stepping_man(steps, [&](int cell, int first, int second) {
      for (const int step : {first ? steps.first : 0, second ? steps.second : 0}) {
        if (step == 0) continue;
        if (written < room)
          put_step(step_out, written++, cell, cell + step);
        else
          r.truncated = true;
      }
    });
  }
  r.man_step_count = static_cast<int16_t>(written);

  int16_t slides = 0;
  for (int i = 0; i < kings_count; ++i)
    if (!add_king_slides(board, kings[i], out.king_moves, out.king_move_capacity, slides)) r.truncated = true;
  r.king_move_count = slides;
  return r;
}

}  // namespace

// A king captures when the first piece along a direction is an enemy with an empty
// cell behind it (a cell past a playing cell is always inside the array); every
// empty cell before it is one of its moves.
template <bool White>
bool generation_detail::kings_quiet_with_choice(const BoardState& s, int kings_count, int moves) {
  const PieceList& kings = White ? s.white_kings : s.black_kings;
  const Board& board = s.game_board;
  constexpr PieceCode enemy_man = White ? BLACK_MAN : WHITE_MAN;
  constexpr PieceCode enemy_king = White ? BLACK_KING : WHITE_KING;
  for (int i = 0; i < kings_count; ++i) {
    for (int d : STEPS) {
      int a = kings[i] + d;
      for (; board[a] == CELL_EMPTY; a += d) ++moves;
      if ((board[a] == enemy_man || board[a] == enemy_king) && board[a + d] == CELL_EMPTY) return false;
    }
  }
  return moves > 1;
}
template bool generation_detail::kings_quiet_with_choice<true>(const BoardState&, int, int);
template bool generation_detail::kings_quiet_with_choice<false>(const BoardState&, int, int);

MoveListRefs MoveList::refs() {
  return {captures.data(),   static_cast<int16_t>(captures.size()),
          man_steps.data(),  static_cast<int16_t>(man_steps.size()),
          king_moves.data(), static_cast<int16_t>(king_moves.size())};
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

template <bool White>
MoveCounts generation_detail::men_captures(const BoardState& s, const MoveListRefs& out) {
  const CellMasks masks = cell_masks<White>(s);
  const JumpCells jumps(masks);
  CaptureLists lists(out);
  lists.going_men(masks, ManJumps(masks, jumps).going_on(jumps.any()));
  return lists.counts();
}
template MoveCounts generation_detail::men_captures<true>(const BoardState&, const MoveListRefs&);
template MoveCounts generation_detail::men_captures<false>(const BoardState&, const MoveListRefs&);

MoveCounts generate_moves_in_full(BoardState& s, int16_t side, const MoveListRefs& out) {
  return side == WHITE ? generate_in_full<true>(s, out) : generate_in_full<false>(s, out);
}

const MoveCounts& generate_moves(BoardState& s, int16_t side, MoveList& list) {
  list.counts = generate_moves(s, side, list.refs());
  return list.counts;
}

}  // namespace draughts
