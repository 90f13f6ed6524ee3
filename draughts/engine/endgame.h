// Evaluation pieces for positions with kings or few pieces, from white's view in
// hundredths of a man: the mobility and diagonal control of the kings, and the
// endgame score with the promotion race of the men, the won endings (EVAL_DECIDED)
// and the drawn ones (0). Two board probes serve the leaf evaluation as well.
#pragma once
#include <array>
#include <cstdint>

#include "draughts/engine/board.h"

namespace draughts {

// The value of a won ending; the leaf evaluation never scales it.
constexpr int16_t EVAL_DECIDED = 1999;

// Ten regions of the board in mirror pairs (0/1, 2/3, 4/5, 6/7, 8/9): 1 on the
// region's cells, 0 elsewhere.
constexpr int REGION_MASK_COUNT = 10;
extern const std::array<std::array<uint8_t, BOARD_CELLS>, REGION_MASK_COUNT> eval_region_masks;

// The king term: mobility of every king and the reward for a king that holds a main
// diagonal while the enemy men sit in the region it cuts off. Reads the king and
// man lists of s with its counts.
int16_t evaluate_kings(const BoardState& s);

// The new score of an endgame, replacing score (the leaf evaluation's so far). side
// is the side to move; the runaway flags are those the leaf evaluation set for this
// position.
int16_t evaluate_endgame(const Board& board, int16_t score, int16_t side, int16_t white_runaway, int16_t black_runaway);

// 1 when cell to lies on a diagonal through cell from and every cell after from up
// to and including to is empty; else 0 (also for from == to).
int16_t is_diagonal_path_clear(const Board& board, int from, int to);

// Walks from cell start itself in steps of step while the cells are empty; 1 when
// the first cell that is not empty holds the king of colour (1 white, -1 black).
// Border and ghost cells count as occupied.
int16_t is_king_at_ray_end(const Board& board, int start, int step, int colour);

}  // namespace draughts
