// Test-only: the earlier generator, whose lists the generator proper must match
// entry for entry.
#pragma once
#include "draughts/engine/move_generation.h"

namespace draughts::reference {

MoveCounts generate_moves(BoardState& s, int16_t side, const MoveListRefs& out);
const MoveCounts& generate_moves(BoardState& s, int16_t side, MoveList& list);
bool quiet_with_choice(const BoardState& s, int16_t side);
bool add_king_slides(const Board& b, int cell, SimpleMove* list, int16_t capacity, int16_t& count);

}  // namespace draughts::reference
