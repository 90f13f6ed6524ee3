// Rating of how the men of both sides are arranged, from white's view in
// hundredths of a man: the tempo count (only while no king is on the board), the
// flanks, the balance of the wings, the centre, and a catalogue of patterns on fixed
// squares. Kings never count as men here; they enter only the piece-code sums.
#pragma once
#include <array>
#include <cstdint>

#include "draughts/engine/board.h"

namespace draughts {

// Wing zone of each cell by the square's place in its row: the first two squares 1,
// the middle one 2, the last two 3; non-playing cells 0.
extern const std::array<uint8_t, BOARD_CELLS> cell_zone_table;

// base plus the formation value. side is the side to move (1 white, -1 black); the
// counts are those of the position. Reads the board and its arguments only.
int16_t evaluate_formation(const Board& board, int16_t base, int16_t side, int16_t white_men_count,
                           int16_t black_men_count, int16_t white_kings_count, int16_t black_kings_count);

// The same for the position in s, counting the men through its piece lists, which
// must match its board.
int16_t evaluate_formation(const BoardState& s, int16_t base, int16_t side);

}  // namespace draughts
