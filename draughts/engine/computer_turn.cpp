/*
 * Turns a time control into a budget for one move, picks the move and plays it onto the board and
 * into the game record. The play_computer_turn function ties the steps together: it computes the
 * budget, has choose_computer_move leave its result in e.search, then passes that result on to be
 * listed, made and recorded. The search state is the shared channel, holding the best move, its
 * value and the abort reason, so these must be read before another search runs. The caller sets
 * e.clock.turn_start_time beforehand, because elapsed time is measured from it.
 */
#include "draughts/engine/computer_turn.h"

#include <cstdio>

namespace draughts {

namespace {

constexpr int16_t WINDOW_NO_KINGS = 25;
constexpr int16_t WINDOW_WITH_KINGS = 50;
constexpr int32_t MIN_RESERVE = 5;

// Saturates, since a plain cast of a huge time left could wrap to a negative number and read as an
// overrun.
int32_t clamp_to_int32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void show_iteration(SearchHost& host, const char* format, int16_t depth) {
  char label[16];
  std::snprintf(label, sizeof label, format, depth);
  host.show_iteration(label);
}

RecordEntry make_move_entry(BoardState& position, int16_t side, const CapturePath& capture, int16_t capture_length,
                            SimpleMove m, int16_t is_king) {
  if (capture_length > 0) {
    // The piece code is read while the piece still stands on its start cell; the entry needs it
    // after the board has changed.
    const PieceCode code = position.game_board[capture.start];
    CaptureUndo undo;
    make_capture(position, capture, capture_length, side, undo);
    return capture_entry(code, capture_length, undo);
  }
  const PieceCode code = position.game_board[m.from];
  if (is_king == 1)
    make_king_move(position, side, m);
  else
    make_man_move(position, side, m);
  return simple_move_entry(code, m);
}

}  // namespace

TimeBudget compute_time_budget(int32_t moves, int32_t seconds, int32_t used, int16_t move_number) {
  // Worked in 64 bits so that a huge time control cannot overflow; the results are
  // those of 32-bit arithmetic whenever that does not overflow.
  const int64_t m = moves;
  const int64_t s = seconds;
  int64_t t = m + 1 - move_number;
  // For move 25 of a 10-move control t starts at -14 and is raised by (14 / 10 + 1) * 10 = 20 to
  // 6; a t of 0 becomes m.
  if (t <= 0) t += ((-t) / m + 1) * m;  // raised by m until above 0
  // Each control already completed adds its seconds again: at move 25 with m = 10, 24 / 10 = 2
  // extra controls.
  const int64_t left = s - used + ((move_number - 1) / m) * s;
  int64_t reserve = s / (2 * m);
  if (reserve < MIN_RESERVE) reserve = MIN_RESERVE;
  // Holds back one reserve for each of the t - 1 moves after this one, and one second more.
  int64_t hard = left + reserve - reserve * t - 1;
  int64_t target = left / (2 * t);
  // With 10 s left for the last move, hard is 9 and the target drops from 5 to 4. Below 2 the half
  // would be 0, so no cap applies.
  if (hard >= 2 && hard / 2 < target) target = hard / 2;
  // The reserve kept for every move to go can exceed the time left (99 moves in 300
  // seconds); the limit then never falls below the target, or each move would stop
  // after its first iteration.
  if (hard < target) hard = target;
  return TimeBudget{clamp_to_int32(t), clamp_to_int32(left), clamp_to_int32(reserve), clamp_to_int32(hard),
                    clamp_to_int32(target)};
}

int16_t choose_computer_move(Engine& e, const OpeningBook& book, int16_t side, const TimeBudget& budget,
                             int16_t& estimate_value) {
  SearchState& s = e.search;
  SearchHost& host = *e.host;
  // A reason left from an earlier turn would hand a computer game to people.
  s.search_abort_reason = 0;
  // Must precede the window choice, which reads the king counts rebuilt here.
  rebuild_piece_lists(e.position);
  const BoardState& p = e.position;
  const int16_t window = p.white_kings_count + p.black_kings_count > 0 ? WINDOW_WITH_KINGS : WINDOW_NO_KINGS;

  if (choose_book_move(e.position, book, side, host.read_time(), s) == 1) {
    s.best_is_king = 0;
    return 1;
  }

  s.iteration_depth = 0;
  s.following_pv = 0;
  // The depth 0 value is the yardstick for the loop below, which grants more time when an
  // iteration falls over 50 short of it.
  alpha_beta_search(e, side, 0, -VALUE_WIN, VALUE_WIN, 0);
  estimate_value = s.search_value;

  e.clock.hard_time_limit = budget.hard_limit;
  const auto search = [&](int16_t depth, int alpha, int beta) {
    alpha_beta_search(e, side, 0, static_cast<int16_t>(alpha), static_cast<int16_t>(beta), depth);
    s.following_pv = 0;
  };
  int32_t elapsed = 0;
  s.best_capture_length = 0;
  s.stop_deepening = 0;
  s.search_value = 0;
  int16_t depth = 1;
  int16_t saved_length = 0;
  int16_t saved_value = 0;
  do {
    s.best_capture_length = 0;
    s.iteration_depth = depth;
    // Iteration 1 has no earlier value to centre on. After a value of 300 without kings, iteration
    // 2 searches 275 to 325.
    const int alpha = depth == 1 ? WINDOW_LOW : s.search_value - window;
    const int beta = depth == 1 ? WINDOW_HIGH : s.search_value + window;
    s.following_pv = 0;
    show_iteration(host, "%-3d", depth);
    search(depth, alpha, beta);
    if (s.search_abort_reason == 0) {
      const int16_t v = s.search_value;
      // A value on or past an edge may be only a bound, so it is searched again with that side
      // opened. The other edge moves one past v, so that v itself lies inside the new window.
      if (v >= beta) {
        show_iteration(host, "%-2d+", depth);
        search(depth, v - 1, WINDOW_HIGH);
        // The value fell back to the new lower edge, so neither bound can be relied on and the
        // full window is used.
        if (s.search_value <= v - 1) search(depth, WINDOW_LOW, WINDOW_HIGH);
      } else if (v <= alpha) {
        show_iteration(host, "%-2d-", depth);
        search(depth, WINDOW_LOW, v + 1);
      }
    }
    ++depth;
    elapsed = host.read_time() - e.clock.turn_start_time;
    // A position worse than the estimate gets up to three times the time.
    if (s.search_value + 50 < estimate_value) elapsed /= 3;
    const int16_t v = s.search_value;
    if (v == VALUE_WIN || v == -VALUE_WIN || v == VALUE_NO_MOVE || s.search_abort_reason != 0) s.stop_deepening = 1;
    // The interrupted iteration may have overwritten the best move, so the previous iteration's
    // move, capture length and value are put back together.
    if (s.search_abort_reason != 0) {
      s.best_simple_move = s.fallback_simple_move;
      s.best_capture = s.fallback_capture;
      s.best_is_king = s.fallback_is_king;
      s.best_capture_length = saved_length;
      s.search_value = saved_value;
    }
    s.fallback_simple_move = s.best_simple_move;
    s.fallback_capture = s.best_capture;
    s.fallback_is_king = s.best_is_king;
    saved_length = s.best_capture_length;
    saved_value = s.search_value;
  } while (s.stop_deepening == 0 && (depth <= 2 || elapsed < budget.target));
  return 0;
}

// Does not look at search_value, so the caller must first rule out VALUE_NO_MOVE.
RecordEntry make_chosen_move(BoardState& position, const SearchState& s, int16_t side) {
  return make_move_entry(position, side, s.best_capture, s.best_capture_length, s.best_simple_move, s.best_is_king);
}

void play_recorded_move(BoardState& position, GameRecord& record, const ComputerTurnSettings& t, TurnHost& host,
                        int16_t side, const CapturePath& capture, int16_t capture_length, SimpleMove m,
                        int16_t is_king) {
  host.list_move(side, t.move_number, capture, capture_length, m);
  append_record_entry(record, make_move_entry(position, side, capture, capture_length, m, is_king));
}

void play_computer_turn(Engine& e, const OpeningBook& book, GameRecord& record, ComputerTurnSettings& t, int16_t& side,
                        TurnHost& host) {
  // The turn's host is installed only until the end of this function, where the earlier pointer is
  // restored.
  SearchHost* const previous_host = e.host;
  e.host = &host;
  SearchState& s = e.search;
  const int32_t used = side == WHITE ? e.clock.white_seconds_used : e.clock.black_seconds_used;
  t.saved_computer_clock = used;
  const TimeBudget budget = compute_time_budget(t.time_control_moves, t.time_control_seconds, used, t.move_number);
  choose_computer_move(e, book, side, budget, t.estimate_value);

  // A time abort does not hand the game over, nor does a game in which a person already plays one
  // side.
  if ((s.search_abort_reason == SEARCH_ABORT_SPACE || s.search_value == VALUE_NO_MOVE) && t.white_is_human == 0 &&
      t.black_is_human == 0) {
    t.white_is_human = 1;
    t.black_is_human = 1;
  }
  if (t.beep_enabled) host.sound_beep();
  if (s.search_value != VALUE_NO_MOVE)
    play_recorded_move(e.position, record, t, host, side, s.best_capture, s.best_capture_length, s.best_simple_move,
                       s.best_is_king);
  // Relies on the two sides being negatives of each other. The number is tested after the flip, so
  // it rises once black has moved.
  side = static_cast<int16_t>(-side);
  if (side == WHITE) ++t.move_number;
  e.host = previous_host;
}

}  // namespace draughts
