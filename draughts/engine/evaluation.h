// Static value of the position at a leaf of the computer's search, in hundredths of
// a man from white's view whatever the side to move: material, the men running to
// promotion in the opponent's half, the kings, then the endgame or the formation
// evaluation, and finally a pull toward a draw where the weaker side has kings or a
// runaway man of its own.
#pragma once
#include <cstdint>

#include "draughts/engine/board.h"
#include "draughts/engine/endgame.h"

namespace draughts {

// Widening of the search window within which the formation term is computed.
constexpr int16_t LAZY_EVAL_MARGIN = 150;

// Set by every call outside lose mode: 1 when a man of that colour has a free run
// to promotion. Later men of the same call, the scaling and the endgame read them.
struct EvaluationState {
  int16_t white_runaway = 0;
  int16_t black_runaway = 0;
};

// The formation term f added to score, in full or halved (the floor of f / 2),
// by whether each side has kings or a runaway man (white_assets, black_assets:
// king count plus runaway flag).
int16_t add_formation_term(int16_t score, int16_t f, int16_t white_assets, int16_t black_assets);

// The pull toward a draw where the weaker side has kings or a runaway man of its
// own; EVAL_DECIDED either way is returned unchanged. Divisions truncate.
int16_t scale_toward_draw(int16_t score, int16_t white_kings, int16_t black_kings, int16_t white_runaway,
                          int16_t black_runaway);

// side: the side to move (1 white, -1 black). alpha and beta: the search window as
// the search passes it (the side to move's view); they only decide whether the
// formation term is computed, which it is when alpha - 150 < score < beta + 150
// with the score so far from white's view. In lose mode the result is
// -100 x material and nothing else; the runaway flags are left as they were.
// The piece lists and counts of s must match its board.
int16_t evaluate_leaf(const BoardState& s, EvaluationState& e, int16_t lose_mode, int16_t side, int16_t alpha,
                      int16_t beta);

}  // namespace draughts
