// The computer's turn: the opening book first; otherwise an estimate search, the
// time budget of the move and iterative deepening with aspiration windows, playing
// the fallback move when an iteration is cut short; then the move is recorded, shown
// in the move list and made.
#pragma once
#include <cstdint>

#include "draughts/engine/board.h"
#include "draughts/engine/opening_book.h"
#include "draughts/engine/search.h"

namespace draughts {

// Seconds of one computer move under a time control of m moves in s seconds:
// moves to go t, time left L, reserve R, the hard limit H after which the search
// stops and the target T after which no new iteration starts. At move 1 of 50 moves
// in 600 seconds with no time used: t 50, L 600, R 6, H 305, T 6.
struct TimeBudget {
  int32_t moves_to_go, time_left, reserve, hard_limit, target;
};
// moves >= 1. Divisions truncate toward zero. The hard limit is never below the
// target; an overrun gives a negative target, and the limit has passed already.
TimeBudget compute_time_budget(int32_t moves, int32_t seconds, int32_t used, int16_t move_number);

// What the computer's turn reads and writes of the game control.
struct ComputerTurnSettings {
  int16_t white_is_human = 1;
  int16_t black_is_human = 0;
  int32_t time_control_moves = 50;
  int32_t time_control_seconds = 600;
  int16_t beep_enabled = 1;
  int16_t move_number = 1;  // the current full move, raised after each black move
  int32_t saved_computer_clock = 0;
  int16_t estimate_value = 0;
};

// The search's hooks and the two the turn adds; the defaults do nothing.
class TurnHost : public SearchHost {
 public:
  virtual void sound_beep() {}
  // side's move, a capture of capture_length jumps or the simple move m, written in
  // the move list; a white move goes after its number move_number.
  virtual void list_move(int16_t /*side*/, int16_t /*move_number*/, const CapturePath& /*capture*/,
                         int16_t /*capture_length*/, SimpleMove /*m*/) {}
};

// Chooses side's move: the book when it has one (returns 1), else the estimate
// search and iterative deepening within budget, measured from
// e.clock.turn_start_time (returns 0). The move is left in e.search: best_capture
// and best_capture_length, or best_simple_move and best_is_king; search_value is
// VALUE_NO_MOVE when side cannot move. The abort reason is cleared first. The
// piece lists and counts are rebuilt from the board; the position is unchanged.
int16_t choose_computer_move(Engine& e, const OpeningBook& book, int16_t side, const TimeBudget& budget,
                             int16_t& estimate_value);

// Makes the move chosen in s for side and returns its record entry.
RecordEntry make_chosen_move(BoardState& position, const SearchState& s, int16_t side);

// Records, lists and makes side's move (a capture of capture_length jumps, or the
// simple move m, a king move when is_king is 1).
void play_recorded_move(BoardState& position, GameRecord& record, const ComputerTurnSettings& t, TurnHost& host,
                        int16_t side, const CapturePath& capture, int16_t capture_length, SimpleMove m,
                        int16_t is_king);

// One whole computer turn for side: the budget from the time control and side's
// used seconds, the choice, handing a computer-only game to people after a space
// bar or without a move, the beep, and the move played and recorded. side changes
// afterwards (also when nothing could be played) and move_number rises when it
// becomes white. The search draws through host for the turn.
void play_computer_turn(Engine& e, const OpeningBook& book, GameRecord& record, ComputerTurnSettings& t, int16_t& side,
                        TurnHost& host);

}  // namespace draughts
