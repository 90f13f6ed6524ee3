// Move-path enumeration (perft) for checking the move generator against published
// counts, and a FEN-like text form of positions: "W:W31,32,K45:B1,2" (side to move,
// then each side's squares in any order, "K" before a king).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draughts/engine/board.h"
#include "draughts/engine/move_generation.h"

namespace draughts {

// Leaf counts three ways: every move as the generator lists it; captures merged on
// (start, final, captured pieces in order); merged on (start, final, set of
// captured pieces), the count the published tables give.
struct PerftCounts {
  uint64_t raw = 0;
  uint64_t ordered = 0;
  uint64_t set = 0;
  bool operator==(const PerftCounts&) const = default;
};

// Sets s (board, lists, counts, material) and side from text. On failure returns
// false with a reason in error and leaves s and side unchanged.
bool parse_position(std::string_view text, BoardState& s, int16_t& side, std::string& error);
// The start position, lists rebuilt; white to move.
void set_up_start_position(BoardState& s, int16_t& side);

// depth >= 1. The position is the same afterwards.
PerftCounts perft(BoardState& s, int16_t side, int depth);
// Raw count only, counting the moves of the last ply without making them.
uint64_t perft_bulk(BoardState& s, int16_t side, int depth);

// Per root move (one line per set-merged move, in generator order): its text
// ("32-28", or "28*37[32,42]" with the captured squares) and the counts below it.
struct DivideLine {
  std::string move;
  PerftCounts counts;
};
std::vector<DivideLine> perft_divide(BoardState& s, int16_t side, int depth);

}  // namespace draughts
