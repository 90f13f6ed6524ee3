// The position set-up editor: any piece on any square and the side to move, chosen
// with the board cursor and single-letter commands while the menus are off.
#pragma once
#include <cstdint>

#include "draughts/interface/program.h"

namespace draughts {

// Edits board in place until the "e" command; side is changed by "m".
void edit_position(Program& p, Board& board, int16_t& side);

}  // namespace draughts
