// Start-up and the main loop: the computer's moves, the person's clicks and the
// command poll, and the handicap stones.
#include <cstdio>
#include <cstring>

#include "kestovan/frontend/kestovan.h"
#include "platform/console.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace kestovan {

// Brings the program up once, then repeats a pass that plays the computer's moves, takes one click
// and polls for commands. kind_to_move decides whether the computer moves first in a pass, and a
// non-zero abort_flag stops a turn early until the end of the pass clears it. A click goes through
// check_move to play_human_move, which also plays the computer's reply. Redrawing compares the
// board with displayed_board. Handicap stones are played as ordinary black moves, so the board
// must be reset before they are placed.
std::vector<HandicapPoint> handicap_points(int size, int stones) {
  if (stones < 2 || stones > 9) return {};
  if (size != 9 && size != 13 && size != 19) return {};
  std::int16_t line = size == 19 ? 4 : 3;
  auto far = static_cast<std::int16_t>(size + 1 - line);
  auto c = static_cast<std::int16_t>(size / 2 + 1);
  // The order matters because fewer than four stones take only the first entries: two stones get
  // opposite corners, and a third goes to (far, line).
  const HandicapPoint corners[4] = {{line, line}, {far, far}, {far, line}, {line, far}};
  const HandicapPoint left{line, c}, right{far, c}, top{c, line}, bottom{c, far}, centre{c, c};
  std::vector<HandicapPoint> points;
  int corner_count = stones >= 4 ? 4 : stones;
  points.assign(corners, corners + corner_count);
  if (stones >= 6) {
    points.push_back(left);
    points.push_back(right);
  }
  if (stones >= 8) {
    points.push_back(top);
    points.push_back(bottom);
  }
  // Three stones are odd too but fit in the corners. Seven is four corners, left and right, and
  // the centre.
  if (stones == 5 || stones == 7 || stones == 9) points.push_back(centre);
  return points;
}

void Kestovan::redraw_changed_points() {
  for (Point p = board().first_point; p <= board().last_point; ++p) {
    if (board().board[p] != game().displayed_board[p]) draw_board_point(p);
  }
}

void Kestovan::reset_board_for_size(std::uint8_t flag) {
  engine.reset_board_for_size(flag);
  // The clock history goes with the clocks, so that a move number no move led to
  // reads 00:00:00.
  for (ClockHms& entry : screen.move_time_history) entry = ClockHms{};
}

void Kestovan::place_handicap_stones() {
  // Replaces whatever abort_flag held. It must be cleared again below, or the next pass would drop
  // the person's click.
  shared_screen().abort_flag = ABORT_QUIET_PLACEMENT;
  for (const HandicapPoint& hp : handicap_points(board().board_size, game().handicap)) {
    play_move(go::BLACK, engine.point_at(hp.x, hp.y));
  }
  shared_screen().abort_flag = 0;
}

// Expects a move already checked with check_move, since it makes no such test itself. It then
// either passes the turn to the other person or has the computer reply before returning.
void Kestovan::play_human_move(Point point) {
  if (shared_screen().abort_flag) return;
  play_move(static_cast<Colour>(game().human_colour), point);
  if (shared_screen().abort_flag) return;
  redraw_changed_points();
  for (Point p = board().first_point; p <= board().last_point; ++p) game().displayed_board[p] = board().board[p];
  if (board().two_humans) {
    // Colours are 1 and 2, so 3 - 1 = 2 and 3 - 2 = 1 swap them.
    game().human_colour = static_cast<std::int16_t>(3 - game().human_colour);
    return;
  }
  shared_screen().kind_to_move = KIND_COMPUTER;
  Point m = choose_computer_move(static_cast<Colour>(game().computer_colour));
  play_move(static_cast<Colour>(game().computer_colour), m);
  if (shared_screen().abort_flag) return;
  shared_screen().kind_to_move = KIND_HUMAN;
  redraw_changed_points();
}

void Kestovan::use_default_preferences() {
  std::snprintf(screen.player1_name, sizeof screen.player1_name, "%s", get_text(TEXT_PLAYER1_NAME));
  std::snprintf(screen.player2_name, sizeof screen.player2_name, "%s", get_text(TEXT_PLAYER2_NAME));
  board().board_size = 9;
  game().handicap = 0;
  game().play_level = 0;
  screen.show_coordinates = 1;
  shared_screen().sound_enabled = 1;
  shared_options().show_thinking = 0;
  shared_options().flash_computer_move = 0;
}

void Kestovan::start_up(int argc, const char* const* argv) {
  // Comes first because later failures are reported with these texts and the default names are
  // taken from them.
  if (!load_texts()) {
    // Without the strings file there are no texts to report it with.
    console::print("KESTOVAN.STR: the texts of the program cannot be read.\n");
    platform::exit_process(1);
  }
  init_graphics(argc, argv);
  set_player_mode_marks();
  show_pointer();
  show_title_screen();
  read_preferences();
  options.opponent_strength = 0;
  set_search_budget();
  person_takes_colour(go::BLACK);
  reset_board_for_size(1);
  screen.last_charged_second = static_cast<std::int32_t>(dos::clock() / 18);
  draw_game_screen();
  // Needs the board size and handicap settled and the board reset. With handicap 0 the list of
  // points is empty and no stone is played.
  place_handicap_stones();
  set_menu_item_check(CMD_COORDINATES, screen.show_coordinates ? MENU_CHECK : MENU_UNCHECK);
  set_menu_item_check(CMD_SHOW_THINKING, shared_options().show_thinking ? MENU_CHECK : MENU_UNCHECK);
  set_menu_item_check(CMD_FLASH_MOVE, shared_options().flash_computer_move ? MENU_CHECK : MENU_UNCHECK);
  set_menu_item_check(CMD_SOUND_OFF, shared_screen().sound_enabled ? MENU_UNCHECK : MENU_CHECK);
  set_menu_item_check(CMD_SOUND_ON, shared_screen().sound_enabled ? MENU_CHECK : MENU_UNCHECK);
  ui.menu_bar_enabled = 1;
}

void Kestovan::run_main_loop_pass() {
  while (shared_screen().kind_to_move == KIND_COMPUTER) {
    Point m = choose_computer_move(static_cast<Colour>(game().computer_colour));
    play_move(static_cast<Colour>(game().computer_colour), m);
    // Leaves only this loop: the pass still polls for input and clears the flag at its end.
    if (shared_screen().abort_flag) break;
    redraw_changed_points();
    if (game().computer_both_sides == 0) {
      shared_screen().kind_to_move = KIND_HUMAN;
      break;
    }
    game().computer_colour = static_cast<std::int16_t>(3 - game().computer_colour);
  }
  std::int16_t x = 0, y = 0;
  if (get_pointer_state(&x, &y) == 1) {
    shared_screen().result_shown = 0;
    Point p = find_point_at_pixel(x, y);
    // A click counts only when a person is to play and no command has stopped the turn.
    bool person = game().human_colour == 1 || game().human_colour == 2;
    if (p != -1 && shared_screen().abort_flag == 0 && person) {
      std::int16_t r = engine.check_move(static_cast<Colour>(game().human_colour), p);
      if (r == go::MOVE_LEGAL)
        play_human_move(p);
      else
        report_illegal_move(r);
    }
    // Without this wait a button held down would count as another click on the next pass.
    wait_for_no_button();
  }
  handle_input(y);
  if (result_pending) {
    // Cleared before the call, so a result requested while this one is shown is kept for the next
    // pass.
    result_pending = false;
    show_game_result();
  }
  if (shared_screen().abort_flag) {
    shared_screen().abort_flag = 0;
    shared_screen().result_shown = 0;
  }
}

void Kestovan::run_program(int argc, const char* const* argv) {
  start_up(argc, argv);
  for (;;) run_main_loop_pass();
}

}  // namespace kestovan
