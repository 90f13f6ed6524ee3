// Legal moves of one side under the international rules: capturing is compulsory
// and only the sequences taking the most pieces are legal; men step forward and
// capture in all four directions; kings fly; jumped pieces leave the board only
// after the sequence. The order of the lists is part of the interface: the search
// tries moves in this order and the human turn picks among matching moves by it.
//
// Order: captures as recorded (men before kings, pieces in list order, directions
// +6, +5, -5, -6, depth first, the list restarting whenever a longer sequence is
// found); man steps from the side's back rows forward (white's list from its last
// entry, black's from its first), white trying -5 then -6, black +6 then +5; king
// moves king by king, direction by direction, nearest cell first. Equivalent
// captures (the same pieces taken in another order, or a king's continuations from
// different landings) are listed once per route.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "draughts/engine/board.h"
#include "draughts/engine/step_generation.h"

namespace draughts {

// Capacities of one node's lists. No position has more than 50 man steps (each
// empty square is reached by at most two) or more than 561 king moves (k kings with
// at most 17 moves each and 50 - k empty squares); captures are bounded by the list
// alone, and a full capture list drops further sequences of the same length.
constexpr int MAN_STEP_CAPACITY = 64;
constexpr int KING_MOVE_CAPACITY = 576;
constexpr int CAPTURE_CAPACITY = 512;

// Where the generator writes: caller-owned storage with its room, checked on every
// append (the search hands in the free tops of its shared stacks).
struct MoveListRefs {
  CapturePath* captures = nullptr;
  int16_t capture_capacity = 0;
  SimpleMove* man_steps = nullptr;
  int16_t man_step_capacity = 0;
  SimpleMove* king_moves = nullptr;
  int16_t king_move_capacity = 0;
};

// With a capture pending: capture_count maximal sequences of capture_length jumps,
// no simple moves. Otherwise capture_count and capture_length are 0.
// truncated: a list was full and moves were left out (composed positions only); a
// capture list without any room gives capture_length > 0 with capture_count 0.
struct MoveCounts {
  int16_t king_move_count = 0;
  int16_t man_step_count = 0;
  int16_t capture_count = 0;
  int16_t capture_length = 0;
  bool truncated = false;
};

// One node's lists with room for every move of any position (captures up to
// CAPTURE_CAPACITY).
struct MoveList {
  std::array<CapturePath, CAPTURE_CAPACITY> captures;
  std::array<SimpleMove, MAN_STEP_CAPACITY> man_steps;
  std::array<SimpleMove, KING_MOVE_CAPACITY> king_moves;
  MoveCounts counts;
  MoveListRefs refs();
};

// Lists every legal move of side (1 white, -1 black) for the position in s, whose
// lists and counts must match its board. The board is the same afterwards. A
// sequence is not extended past MAX_JUMPS jumps. Most positions have neither a
// capture nor a king: their steps are listed inline, and so are the captures of a
// side without kings when every one is a single jump; longer ones by men go to
// the men's search, everything else to generate_moves_in_full, which takes any
// position.
inline MoveCounts generate_moves(BoardState& s, int16_t side, const MoveListRefs& out);
MoveCounts generate_moves_in_full(BoardState& s, int16_t side, const MoveListRefs& out);
// The same into list (list.counts is set as well).
const MoveCounts& generate_moves(BoardState& s, int16_t side, MoveList& list);

// True when side has no capture and more than one simple move: exactly when
// generate_moves (with lists of the capacities above) would give capture_length 0
// and man_step_count + king_move_count > 1. Lists nothing, so it costs a fraction
// of a generation.
inline bool quiet_with_choice(const BoardState& s, int16_t side);

// Appends every king move from cell, direction by direction, nearest cell first.
// Returns false when the list ran out of room.
bool add_king_slides(const Board& b, int cell, SimpleMove* list, int16_t capacity, int16_t& count);

namespace generation_detail {

// A side's men that can jump, direction by direction, and the cells they land on.
struct ManJumps {
  uint64_t d6, d5, dm5, dm6;
  ManJumps(uint64_t j6, uint64_t j5, uint64_t jm5, uint64_t jm6) : d6(j6), d5(j5), dm5(jm5), dm6(jm6) {}
  ManJumps(const CellMasks& m, const JumpCells& j)
      : ManJumps(m.own_men & j.d6, m.own_men & j.d5, m.own_men & j.dm5, m.own_men & j.dm6) {}
  // The jumps whose landing cell has a jump of its own, jumpers being the cells
  // with a jump (see only_single_man_jumps).
  ManJumps going_on(uint64_t jumpers) const {
    return {d6 & shifted<12>(jumpers), d5 & shifted<10>(jumpers), dm5 & shifted<-10>(jumpers),
            dm6 & shifted<-12>(jumpers)};
  }
  uint64_t men() const { return d6 | d5 | dm5 | dm6; }
  uint64_t landings() const { return shifted<-12>(d6) | shifted<-10>(d5) | shifted<10>(dm5) | shifted<12>(dm6); }
};

// Without kings: true when every capture is a jump by a man that cannot go on, no
// landing cell with a jump of its own in the position as it is. After the jump only
// the start and the jumped cell differ, and the only direction from the landing
// that reaches either runs back over the jumped piece, which is out of play.
inline bool only_single_man_jumps(const ManJumps& men, const JumpCells& jumps) {
  return (men.landings() & jumps.any()) == 0;
}

// The captures when only_single_man_jumps holds: one record for each jump, the men
// in ascending cell order, each trying +6, +5, -5, -6, as the capture search lists
// them; each record holds the jump in its first entries and 0 in the rest.
inline MoveCounts write_single_man_jumps(const ManJumps& men, const MoveListRefs& out) {
  static_assert(sizeof(CapturePath) == 32 && offsetof(CapturePath, landing) == 1 &&
                offsetof(CapturePath, is_king) == 16 && offsetof(CapturePath, jumped) == 17);
  MoveCounts r;
  r.capture_length = 1;
  auto* const list = reinterpret_cast<unsigned char*>(out.captures);
  const int room = out.capture_capacity;
  int n = 0;
  auto put = [&](int start, int d) {
    if (n == room) {
      r.truncated = true;
      return;
    }
    const uint64_t head = static_cast<uint64_t>(start) | static_cast<uint64_t>(start + 2 * d) << 8;
    const uint64_t jumped = static_cast<uint64_t>(start + d) << 8;  // after is_king, 0 for a man
    const uint64_t zero = 0;
    unsigned char* const record = list + sizeof(CapturePath) * static_cast<size_t>(n++);
    std::memcpy(record, &head, 8);
    std::memcpy(record + 8, &zero, 8);
    std::memcpy(record + 16, &jumped, 8);
    std::memcpy(record + 24, &zero, 8);
  };
  for (uint64_t all = men.men(); all != 0; all &= all - 1) {
    const uint64_t man = all & (~all + 1);
    const int cell = std::countr_zero(all) + 1;
    if (men.d6 & man) put(cell, 6);
    if (men.d5 & man) put(cell, 5);
    if (men.dm5 & man) put(cell, -5);
    if (men.dm6 & man) put(cell, -6);
  }
  r.capture_count = static_cast<int16_t>(n);
  return r;
}

// The captures of a side without kings whose men have a jump. The masks are
// found again from s: passing them would cost every caller more than it saves.
template <bool White>
MoveCounts men_captures(const BoardState& s, const MoveListRefs& out);

// One side's generation, inlined whatever the caller's size: the search and the
// bulk count call it at every node, and left to itself the compiler keeps it out
// of line once both sides' copies sit in one caller.
template <bool White>
[[gnu::always_inline]] inline MoveCounts generate_steps_or_all(BoardState& s, const MoveListRefs& out) {
  const CellMasks masks = cell_masks<White>(s);
  const int16_t kings_count = White ? s.white_kings_count : s.black_kings_count;
  const JumpCells jumps(masks);
  const ManJumps men(masks, jumps);
  if (kings_count != 0) return generate_moves_in_full(s, White ? WHITE : BLACK, out);
  if (men.men() != 0)
    return only_single_man_jumps(men, jumps) ? write_single_man_jumps(men, out) : men_captures<White>(s, out);
  if (out.man_step_capacity < STEP_ROOM) return generate_moves_in_full(s, White ? WHITE : BLACK, out);
  MoveCounts r;
  r.man_step_count = static_cast<int16_t>(write_all_steps(ManSteps<White>(masks), out.man_steps));
  return r;
}

// quiet_with_choice for a side with kings, once its men have no jump and `moves`
// counts their steps up to two.
template <bool White>
bool kings_quiet_with_choice(const BoardState& s, int kings_count, int moves);

template <bool White>
inline bool quiet_with_choice(const BoardState& s) {
  const CellMasks masks = cell_masks<White>(s);
  if ((masks.own_men & JumpCells(masks).any()) != 0) return false;
  const ManSteps<White> steps(masks);
  const int kings_count = std::min<int>(White ? s.white_kings_count : s.black_kings_count, PIECE_LIST_MAX);
  if (kings_count <= 0) return steps.more_than_one();
  return kings_quiet_with_choice<White>(s, kings_count, steps.count_up_to_two());
}

}  // namespace generation_detail

[[gnu::always_inline]] inline MoveCounts generate_moves(BoardState& s, int16_t side, const MoveListRefs& out) {
  return side == WHITE ? generation_detail::generate_steps_or_all<true>(s, out)
                       : generation_detail::generate_steps_or_all<false>(s, out);
}

inline bool quiet_with_choice(const BoardState& s, int16_t side) {
  return side == WHITE ? generation_detail::quiet_with_choice<true>(s) : generation_detail::quiet_with_choice<false>(s);
}

}  // namespace draughts
