// The game record: every move goes through play_move; taking back and stepping
// through the record replay the recorded moves onto an emptied board.
#include "kestovan/frontend/kestovan.h"

namespace kestovan {

// Parity is counted from first_game_move, so handicap stones don't shift it. Without handicap an
// even distance means black; with handicap it means white. With four handicap stones
// first_game_move is 5, so at current_move 5 the distance is 0 and white plays.
std::uint8_t Kestovan::colour_to_move() {
  int d = board().current_move - game().first_game_move;
  bool odd = d % 2 != 0;
  bool black = game().handicap == 0 ? !odd : odd;
  return black ? go::BLACK : go::WHITE;
}

void Kestovan::play_move(Colour colour, Point point) {
  if (shared_screen().abort_flag == 1) return;
  go::BoardState& b = board();
  // Entry 399 is the last of the record: a game that fills it has ended.
  if (b.current_move < 1 || b.current_move > MOVE_RECORD_LAST) return;
  shared_screen().result_shown = 0;
  b.move_point[b.current_move] = point;
  b.move_colour[b.current_move] = colour;
  // The record now ends at this move, so moves left over from a take-back can no longer be
  // replayed.
  b.last_move() = b.current_move;
  if (point != 0) {
    engine.stone_influence_state.track_influence = 1;
    engine.put_stone(colour, point);
    engine.stone_influence_state.track_influence = 0;
    draw_board_point(point);
    b.ko_point = engine.evaluation_state.last_ko_point;
  } else {
    b.ko_point = 0;
    if (shared_screen().abort_flag != ABORT_QUIET_PLACEMENT) announce_pass(colour);
  }
  ++b.current_move;
  store_clock_in_history();
  store_other_clock_in_history();
  // Quiet placement records the move and its clocks but skips the move list and the end-of-game
  // test.
  if (shared_screen().abort_flag == ABORT_QUIET_PLACEMENT) return;
  draw_move_list();
  // Requiring current_move >= 3 keeps both lookups on entries 1 and up. Passes at moves 2 and 3
  // leave current_move at 4, and entries 3 and 2 are read.
  bool two_passes =
      b.current_move >= 3 && b.move_point[b.current_move - 1] == 0 && b.move_point[b.current_move - 2] == 0;
  if (two_passes || b.current_move > MOVE_RECORD_LAST) {
    show_game_result();
    // While the flag stays 1, play_move returns at once, so a late reply cannot be added.
    shared_screen().abort_flag = 1;
  }
}

// Puts moves 1 .. current_move - 1 back on the emptied board and sets the ko point of
// the last of them.
void Kestovan::replay_record_up_to_current() {
  go::BoardState& b = board();
  engine.stone_influence_state.track_influence = 1;
  for (int k = 1; k < b.current_move; ++k) {
    if (b.move_point[k] != 0) engine.put_stone(static_cast<Colour>(b.move_colour[k]), b.move_point[k]);
  }
  engine.stone_influence_state.track_influence = 0;
  // A pass places no stone, so last_ko_point would still describe an earlier move; the ko is
  // cleared instead.
  if (b.current_move > 1 && b.move_point[b.current_move - 1] != 0) {
    b.ko_point = engine.evaluation_state.last_ko_point;
  } else {
    b.ko_point = 0;
  }
  if (b.current_move < 1) b.current_move = 1;
  engine.rebuild_strings_from_board();
}

void Kestovan::take_back_move() {
  go::BoardState& b = board();
  // Stopping at first_game_move keeps handicap stones on the board. last_move() is left alone so
  // that replay_next_move can step forward again.
  if (b.current_move <= game().first_game_move) return;
  engine.clear_board_state();
  --b.current_move;
  restore_clocks_from_history();
  replay_record_up_to_current();
}

void Kestovan::go_to_move(std::int16_t n) {
  go::BoardState& b = board();
  // Only positions the record holds can be shown.
  int target = game().first_game_move + n;
  // The upper limit is the position after the last recorded move. With first_game_move 5, n = 1
  // gives target 6, which shows move 5 as the latest.
  if (n < 0 || target > b.last_move() + 1 || target < 1) return;
  engine.clear_board_state();
  b.current_move = static_cast<std::int16_t>(target);
  restore_clocks_from_history();
  replay_record_up_to_current();
}

void Kestovan::replay_next_move() {
  go::BoardState& b = board();
  engine.stone_influence_state.track_influence = 1;
  // At the end of the record no stone is placed and only the clocks are restored.
  if (b.current_move <= b.last_move()) {
    Point p = b.move_point[b.current_move];
    if (p != 0) {
      engine.put_stone(static_cast<Colour>(b.move_colour[b.current_move]), p);
      b.ko_point = engine.evaluation_state.last_ko_point;
    } else {
      b.ko_point = 0;
    }
    ++b.current_move;
  }
  restore_clocks_from_history();
  engine.stone_influence_state.track_influence = 0;
}

void Kestovan::report_illegal_move(std::int16_t code) {
  // Codes in this range map to consecutive texts starting at TEXT_KO; other codes show nothing.
  if (code >= go::MOVE_KO && code <= go::MOVE_SETUP_CAPTURE)
    show_message_box(get_text(static_cast<std::int16_t>(TEXT_KO + (code - go::MOVE_KO))), 0);
}

}  // namespace kestovan
