// The command poll: keeps the clock running, opens the menu bar on request and runs
// one command; and the small routines the commands share.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kestovan/frontend/kestovan.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/timer.h"

namespace kestovan {

namespace {
// Menu commands act on one shared game state: each poll goes through handle_input, which sets the
// item states, tracks the menu and hands the chosen id to carry_out_command. A command may arrive
// while the engine is thinking, so the board is put back into its real colours around it. Commands
// that change the position or the players raise abort_flag, and handle_input then leaves the old
// search's colours and pointer alone. The player kinds, the colours and the two mode flags must
// change together, with set_player_mode_marks called after them.
std::int32_t clock_second() { return static_cast<std::int32_t>(dos::clock() / 18); }
}  // namespace

// Runs just before the menu opens. While a result is shown, pass and hint are left as they were
// instead of being enabled, so whatever disabled them stays in force.
void Kestovan::set_menu_item_states() {
  if (shared_screen().kind_to_move == KIND_COMPUTER || hint_search_running) {
    for (std::uint8_t id : {CMD_PASS, CMD_HINT, CMD_SAVE_GAME, CMD_LEVEL, CMD_SET_UP}) disable_menu_item(id);
  } else {
    for (std::uint8_t id : {CMD_SAVE_GAME, CMD_SET_UP, CMD_LEVEL}) enable_menu_item(id);
    if (shared_screen().result_shown == 0) {
      enable_menu_item(CMD_PASS);
      enable_menu_item(CMD_HINT);
    }
  }
  // With first_game_move at 1, these items need current_move to be at least 3.
  if (board().current_move > game().first_game_move + 1) {
    enable_menu_item(CMD_TAKE_BACK);
    enable_menu_item(CMD_TO_START);
    if (shared_screen().result_shown == 0) enable_menu_item(CMD_LAST_MOVE);
  } else {
    for (std::uint8_t id : {CMD_TAKE_BACK, CMD_TO_START, CMD_LAST_MOVE}) disable_menu_item(id);
  }
  // Replaying a move inside a search would change the board under it.
  if (board().current_move - 1 < board().last_move() && !search_running()) {
    // current_move is the number of the next move to play, so current_move - 1 is the last one on
    // the board. After three moves and one take-back, current_move and last_move are both 3, and 2
    // < 3 leaves one move to replay.
    enable_menu_item(CMD_FORWARD);
    enable_menu_item(CMD_TO_END);
  } else {
    disable_menu_item(CMD_FORWARD);
    disable_menu_item(CMD_TO_END);
  }
}

// Without a menu request a poll only charges the clock and clears the abort flag. Otherwise the
// command runs to its end before this returns, possibly in the middle of a search.
void Kestovan::handle_input(std::int16_t y) {
  tick_clock();
  // While a result is shown the flag is kept, so a command that ends the display is not forgotten
  // at the next poll.
  if (shared_screen().result_shown == 0) shared_screen().abort_flag = 0;
  if (is_menu_bar_requested(y) == 0) return;
  std::uint8_t old_x_step = pointer.x_step, old_y_step = pointer.y_step;
  std::int16_t remembered_x = pointer.x, remembered_y = pointer.y;
  // Without a mouse driver the pointer moves in steps of a board cell. The menu gets steps of 16
  // by 8 instead, and the saved steps and position come back afterwards.
  if (!pointer.has_mouse_driver) {
    pointer.x_step = 16;
    pointer.y_step = 8;
  }
  set_menu_item_states();
  std::uint8_t id = track_menu_bar(y);
  if (id != 0 && id != MENU_NOT_LOADED) {
    bool swapped = false;
    // A search may hold the board in exchanged colours, while the commands read and write real
    // ones. The local flag records that an exchange back is owed.
    if (shared_options().colours_swapped) {
      swap_colours_for_command();
      swapped = true;
    }
    bool was_waiting = pointer.wait_pointer_shown != 0;
    set_arrow_pointer();
    carry_out_command(id);
    // With the abort flag up the command may have replaced the position, so exchanging colours
    // again would spoil the new board. Only a search that goes on gets its colours and wait
    // pointer back.
    if (shared_screen().abort_flag == 0) {
      if (was_waiting)
        set_wait_pointer();
      else
        set_arrow_pointer();
      if (swapped) swap_colours_for_command();
    }
  }
  if (!pointer.has_mouse_driver) {
    pointer.x_step = old_x_step;
    pointer.y_step = old_y_step;
    set_pointer_position(remembered_x, remembered_y);
    snap_pointer_to_board();
  }
  // Time spent in the menu and its boxes is charged to nobody: if the menu opens at second 40 and
  // closes at 55, the next charge counts from 55.
  screen.last_charged_second = clock_second();
}

// The poll's own exchange: board codes, influence and the flag only, so that a search
// resumes with its trial stones and undo records intact.
void Kestovan::swap_colours_for_command() { engine.swap_board_colours(); }

// A hint search runs while kind_to_move still says human, so it needs its own flag.
bool Kestovan::search_running() const {
  return engine.game_screen.kind_to_move == KIND_COMPUTER || hint_search_running;
}

// A move_point of 0 is a pass. The bound is tested first, so entries from before the game are not
// taken for passes.
bool Kestovan::ended_with_two_passes() {
  const go::BoardState& b = board();
  int c = b.current_move;
  return c > game().first_game_move + 2 && b.move_point[c - 1] == 0 && b.move_point[c - 2] == 0;
}

void Kestovan::show_result_or_defer() {
  // Inside a search the result would run nested in it: it is shown once the main
  // loop has the turn again.
  if (search_running()) {
    result_pending = true;
    shared_screen().abort_flag = 1;
    return;
  }
  show_game_result();
}

// Works out who moves next from the mode flags, with two_humans taking precedence. In a game of
// person against computer the colours stay fixed and only the kind changes.
void Kestovan::follow_side_to_move() {
  Colour side = colour_to_move();
  if (board().two_humans) {
    game().human_colour = side;
    shared_screen().kind_to_move = KIND_HUMAN;
  } else if (game().computer_both_sides) {
    game().computer_colour = side;
    shared_screen().kind_to_move = KIND_COMPUTER;
  } else {
    shared_screen().kind_to_move = side == game().computer_colour ? KIND_COMPUTER : KIND_HUMAN;
  }
}

// Sets kinds and colours only; callers clear the two mode flags and refresh the check marks
// themselves.
void Kestovan::person_takes_colour(Colour colour) {
  const bool black = colour == go::BLACK;
  game().black_player_kind = black ? KIND_HUMAN : KIND_COMPUTER;
  game().white_player_kind = black ? KIND_COMPUTER : KIND_HUMAN;
  game().human_colour = black ? 1 : 2;
  game().computer_colour = black ? 2 : 1;
}

void Kestovan::set_player_mode_marks() {
  set_menu_item_check(CMD_COMPUTER_BOTH, game().computer_both_sides ? MENU_CHECK : MENU_UNCHECK);
  set_menu_item_check(CMD_TWO_HUMANS, board().two_humans ? MENU_CHECK : MENU_UNCHECK);
}

// Keeps the tail, where the file name is: a path of 40 characters becomes "..." and its last 25,
// 28 in all.
std::string Kestovan::shorten_path(const char* path) {
  std::string s = path;
  if (s.size() > 28) s = "..." + s.substr(s.size() - 25);
  return s;
}

void Kestovan::command_load_game() {
  ui.menu_bar_enabled = 0;
  // Answer 1 keeps the current game. The menu bar was switched off above, so this early return
  // must switch it on again.
  if (board().last_move() > game().first_game_move && show_message_box(get_text(TEXT_LOAD_OVER_GAME), 0) == 1) {
    ui.menu_bar_enabled = 1;
    return;
  }
  shared_screen().kind_to_move = KIND_HUMAN;
  board().two_humans = 0;
  game().computer_both_sides = 0;
  person_takes_colour(go::BLACK);
  for (Point p = board().first_point; p <= board().last_point; ++p) {
    if (board().board[p] == go::BLACK || board().board[p] == go::WHITE) {
      board().board[p] = go::EMPTY;
      // Any value other than EMPTY will do here, for white stones too: the difference from the
      // board is what makes redraw_changed_points wipe the stone.
      game().displayed_board[p] = go::BLACK;
    }
  }
  if (display.two_page_display) freeze_display();
  redraw_changed_points();
  if (display.two_page_display) unfreeze_display();
  reset_board_for_size(0);
  draw_side_panel();
  load_game_file();
  ui.menu_bar_enabled = 1;
  // The marks are set after loading, from the flags as the load left them.
  set_player_mode_marks();
  set_menu_item_check(CMD_SHOW_THINKING, shared_options().show_thinking ? MENU_CHECK : MENU_UNCHECK);
  if (ended_with_two_passes())
    show_result_or_defer();
  else
    shared_screen().abort_flag = 1;
}

void Kestovan::command_delete_file() {
  std::snprintf(record.game_file_path, sizeof record.game_file_path, "*.??");
  const std::string chosen = select_file(TEXT_DELETE_FILE_TITLE, record.game_file_path);
  // Cancel, or OK with no name (the answer is then the extension alone).
  if (chosen[0] != '\x1B' && chosen[0] != '.') {
    char message[200];
    std::snprintf(message, sizeof message, "%s%s%s", get_text(TEXT_DELETE_FILE_QUESTION),
                  shorten_path(chosen.c_str()).c_str(), get_text(TEXT_KEEP_OR_DELETE_BUTTONS));
    // Button 1 deletes. The question shows the shortened path, but the deletion takes the full
    // one.
    if (show_message_box(message, 0) == 1 && dos::unlink(chosen.c_str()) != 0) {
      display.critical_error_flag = 0;
      show_message_box(get_text(TEXT_DELETE_FAILED), 0);
    }
  }
  ui.menu_bar_enabled = 1;
}

void Kestovan::command_hint() {
  // The search polls for input too, so the flag must be up for its whole length: it disables the
  // items that would disturb it and makes search_running true.
  hint_search_running = true;
  Point p = choose_computer_move(static_cast<Colour>(game().human_colour));
  hint_search_running = false;
  // A command chosen during the search may have changed the position, so the point found no longer
  // counts.
  if (shared_screen().abort_flag) return;
  if (p == 0) {
    show_message_box(get_text(TEXT_NO_HINT), 1);
    return;
  }
  // flash_point blinks whatever code the board holds, so the suggested stone is put down for the
  // blinking and then removed. No move is recorded.
  board().board[p] = static_cast<std::uint8_t>(game().human_colour);
  flash_point(p);
  board().board[p] = go::EMPTY;
  draw_board_point(p);
}

void Kestovan::command_swap_sides() {
  assign_player_kinds();
  board().two_humans = 0;
  game().computer_both_sides = 0;
  set_player_mode_marks();
  draw_side_panel();
  shared_screen().abort_flag = 1;
}

// Choosing the mode already in force leaves it, by way of swap sides. Otherwise one flag is set
// and the other cleared, so the two modes exclude each other.
void Kestovan::command_player_mode(bool computer_both) {
  if (computer_both ? game().computer_both_sides == 1 : board().two_humans == 1) {
    command_swap_sides();
    return;
  }
  std::uint8_t kind = computer_both ? KIND_COMPUTER : KIND_HUMAN;
  game().black_player_kind = game().white_player_kind = kind;
  if (computer_both) {
    game().computer_colour = colour_to_move();
    // -1 matches neither colour: no side is played by that kind.
    game().human_colour = -1;
  } else {
    game().computer_colour = -1;
    game().human_colour = colour_to_move();
  }
  board().two_humans = computer_both ? 0 : 1;
  game().computer_both_sides = computer_both ? 1 : 0;
  set_player_mode_marks();
  shared_screen().kind_to_move = kind;
  draw_side_panel();
  shared_screen().abort_flag = 1;
}

void Kestovan::command_restart() {
  const go::BoardState& b = board();
  int c = b.current_move;
  // The bound comes first, so both entries read belong to this game. After two passes the game is
  // over and no question is asked.
  bool ended = c - 2 >= game().first_game_move && b.move_point[c - 1] == 0 && b.move_point[c - 2] == 0;
  if (!ended && show_message_box(get_text(TEXT_RESTART_QUESTION), 0) != 0) return;
  // Equal kinds give 0, so the strength moves only after a game between person and computer. This
  // must come before the mode reset below, which overwrites the kinds.
  if ((game().black_player_kind ^ game().white_player_kind) == 3) {
    // The value stays within 0 to 2: from 1, a win by the person gives 2 and a win by the computer
    // gives 0.
    if (options.last_winner_kind == KIND_HUMAN && options.opponent_strength < 2) ++options.opponent_strength;
    if (options.last_winner_kind == KIND_COMPUTER && options.opponent_strength > 0) --options.opponent_strength;
    // Cleared so that a second restart does not count the same result again.
    options.last_winner_kind = 0;
  }
  if (game().computer_both_sides || board().two_humans) {
    // Back to the person (black) against the computer, flags and marks with it.
    game().computer_both_sides = 0;
    board().two_humans = 0;
    set_player_mode_marks();
    shared_screen().kind_to_move = KIND_HUMAN;
    person_takes_colour(go::BLACK);
  }
  reset_board_for_size(1);
  draw_game_screen();
  place_handicap_stones();
  // Comes after the handicap stones, so the turn is read as they leave it.
  follow_side_to_move();
  shared_screen().abort_flag = 1;
}

void Kestovan::command_set_up() {
  engine.undo_stack.black_captured = 0;
  engine.undo_stack.white_captured = 0;
  shared_screen().black_time_used = go::TimeUsed{};
  shared_screen().white_time_used = go::TimeUsed{};
  // The side panel draws both clocks without any charge.
  draw_side_panel();
  run_setup_editor();
  shared_screen().abort_flag = 1;
}

void Kestovan::command_coordinates() {
  screen.show_coordinates = screen.show_coordinates ? 0 : 1;
  set_menu_item_check(CMD_COORDINATES, screen.show_coordinates ? MENU_CHECK : MENU_UNCHECK);
  shared_screen().move_list_shown_count = 0;
  draw_game_screen();
  for (Point p = board().first_point; p <= board().last_point; ++p) {
    // The full redraw has wiped the stones, so they are marked as not displayed and the next call
    // draws them again. Empty points already match.
    if (board().board[p] == go::BLACK || board().board[p] == go::WHITE) game().displayed_board[p] = 0;
  }
  redraw_changed_points();
}

void Kestovan::command_show_thinking() {
  if (shared_options().show_thinking) {
    set_menu_item_check(CMD_SHOW_THINKING, MENU_UNCHECK);
    shared_options().show_thinking = 0;
    for (std::int16_t p : {shared_options().thinking_best_point, shared_options().thinking_trial_point}) {
      // -1 means there is no point to redraw.
      if (p != -1) draw_board_point(p);
    }
  } else {
    set_menu_item_check(CMD_SHOW_THINKING, MENU_CHECK);
    shared_options().show_thinking = 1;
  }
}

void Kestovan::command_level() {
  for (;;) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%d", game().play_level);
    ask_text_line(get_text(TEXT_LEVEL_PROMPT), buffer, 3, INPUT_DIGITS);
    int level = std::atoi(buffer);
    // Stored before the range check, so after 250 is refused the prompt comes back showing 250.
    // The loop ends only with 0 to 100; empty text reads as 0.
    game().play_level = static_cast<std::int16_t>(level);
    if (level >= 0 && level <= 100) break;
    show_message_box(get_text(TEXT_LEVEL_OUT_OF_RANGE), 0);
  }
  set_search_budget();
}

void Kestovan::command_new_game() {
  if (board().current_move > game().first_game_move && show_message_box(get_text(TEXT_NEW_GAME_QUESTION), 0) == 1)
    return;
  if (game().handicap == 1) game().handicap = 0;
  run_new_game_dialog();
  shared_screen().abort_flag = 1;
}

// Ids without a case, such as those of separators, fall through to default and do nothing.
void Kestovan::carry_out_command(std::uint8_t id) {
  switch (id) {
    case CMD_ABOUT:
      show_about_box();
      break;
    case CMD_SAVE_GAME:
      ui.menu_bar_enabled = 0;
      save_game_file();
      ui.menu_bar_enabled = 1;
      break;
    case CMD_LOAD_GAME:
      command_load_game();
      break;
    case CMD_DELETE_FILE:
      command_delete_file();
      break;
    case CMD_QUIT:
      if (show_message_box(get_text(TEXT_QUIT_QUESTION), 0) == 0) exit_program(0);
      break;
    case CMD_PASS:
      play_human_move(0);
      break;
    case CMD_HINT:
      command_hint();
      break;
    case CMD_SWAP_SIDES:
      command_swap_sides();
      break;
    case CMD_COMPUTER_BOTH:
    case CMD_TWO_HUMANS:
      command_player_mode(id == CMD_COMPUTER_BOTH);
      break;
    case CMD_LAST_MOVE: {
      // The entry before current_move is the latest move on the board. A pass is 0, which is no
      // point to flash, so it gets a message instead.
      Point p = board().move_point[board().current_move - 1];
      if (p == 0)
        show_message_box(get_text(TEXT_LAST_MOVE_WAS_PASS), 1);
      else
        flash_point(p);
      break;
    }
    case CMD_TAKE_BACK:
      take_back_move();
      refresh_after_history_move();
      shared_screen().abort_flag = 1;
      break;
    case CMD_FORWARD:
      replay_next_move();
      refresh_after_history_move();
      // Tested after the replay, since the move just replayed may be the second pass.
      if (ended_with_two_passes()) show_result_or_defer();
      shared_screen().abort_flag = 1;
      break;
    case CMD_TO_START:
      go_to_move(1);
      refresh_after_history_move();
      shared_screen().abort_flag = 1;
      break;
    case CMD_TO_END:
      // Counts moves from the first game move, both ends included: with first_game_move 3 and
      // last_move 12 this is 10.
      go_to_move(static_cast<std::int16_t>(board().last_move() - game().first_game_move + 1));
      refresh_after_history_move();
      shared_screen().abort_flag = 1;
      break;
    case CMD_RESTART:
      command_restart();
      break;
    case CMD_SET_UP:
      command_set_up();
      break;
    case CMD_INFO_MESSAGE:
      show_message_box(get_text(TEXT_INFO_MESSAGE), 0);
      break;
    case CMD_SOUND_OFF:
      shared_screen().sound_enabled = 0;
      set_menu_item_check(CMD_SOUND_OFF, MENU_CHECK);
      set_menu_item_check(CMD_SOUND_ON, MENU_UNCHECK);
      break;
    case CMD_SOUND_ON:
      shared_screen().sound_enabled = 1;
      set_menu_item_check(CMD_SOUND_OFF, MENU_UNCHECK);
      set_menu_item_check(CMD_SOUND_ON, MENU_CHECK);
      break;
    case CMD_COORDINATES:
      command_coordinates();
      break;
    case CMD_SHOW_THINKING:
      command_show_thinking();
      break;
    case CMD_FLASH_MOVE:
      shared_options().flash_computer_move = shared_options().flash_computer_move ? 0 : 1;
      set_menu_item_check(CMD_FLASH_MOVE, shared_options().flash_computer_move ? MENU_CHECK : MENU_UNCHECK);
      break;
    case CMD_LEVEL:
      command_level();
      break;
    case CMD_NAMES:
      ask_text_line(get_text(TEXT_PLAYER1_PROMPT), screen.player1_name, 10, INPUT_ANY | INPUT_UPPER_CASE);
      ask_text_line(get_text(TEXT_PLAYER2_PROMPT), screen.player2_name, 10, INPUT_ANY | INPUT_UPPER_CASE);
      draw_side_panel();
      break;
    case CMD_NEW_GAME:
      command_new_game();
      break;
    case CMD_SAVE_PREFERENCES:
      save_preferences();
      break;
    default:
      break;
  }
}

// Outside two-player mode the person takes over the side to move, so the computer does not at once
// answer the position just stepped to. This also ends computer against computer.
void Kestovan::refresh_after_history_move() {
  if (board().two_humans) {
    game().human_colour = colour_to_move();
    draw_move_list();
  } else {
    shared_screen().kind_to_move = KIND_HUMAN;
    game().computer_both_sides = 0;
    person_takes_colour(colour_to_move());
    draw_side_panel();
  }
  set_player_mode_marks();
  redraw_changed_points();
}

// Swaps the point between its own code and empty 12 times, so an empty point shows nothing. Each
// phase lasts about 4 ticks, some 48 ticks or under 3 seconds in all, unless a button is pressed.
void Kestovan::flash_point(std::int16_t point) {
  std::uint8_t v = board().board[point];
  ui.menu_bar_enabled = 0;
  // The press that chose the command would otherwise end the blinking at once.
  wait_for_no_button();
  for (int i = 0; i < 12; ++i) {
    board().board[point] = board().board[point] == 0 ? v : 0;
    draw_board_point(point);
    long start = dos::clock();
    bool pressed = false;
    while (dos::clock() - start <= 3) {
      std::int16_t x = 0, y = 0;
      if (get_pointer_state(&x, &y) != 0) {
        pressed = true;
        break;
      }
    }
    if (pressed) break;
  }
  // Waits for release, so the press that stopped the blinking is not also taken as a click.
  wait_for_no_button();
  // The blinking may stop on an empty phase, so the saved code is put back whatever the last phase
  // was.
  board().board[point] = v;
  draw_board_point(point);
  ui.menu_bar_enabled = 1;
  screen.last_charged_second = clock_second();
}

void Kestovan::snap_pointer_to_board() {
  // A real mouse moves freely, and a cell size of zero, before the board is laid out, would divide
  // by zero below.
  if (pointer.has_mouse_driver || screen.cell_w <= 0 || screen.cell_h <= 0) return;
  std::int16_t x = 0, y = 0;
  get_pointer_state(&x, &y);
  // The nearest crossing, counted from the board's first line: counted from the
  // screen's edge, a margin wider than a cell (coordinates shown) would move the
  // pointer one line on with every call.
  auto nearest = [](int v, int origin, int cell, int last) {
    int k = (v - origin + cell / 2) / cell;
    if (v < origin) k = 0;
    return static_cast<std::int16_t>(origin + std::min(k, last) * cell);
  };
  int last = board().board_size > 0 ? board().board_size - 1 : 0;
  set_pointer_position(nearest(x, screen.board_origin_x, screen.cell_w, last),
                       nearest(y, screen.board_origin_y, screen.cell_h, last));
  set_pointer_limits(screen.board_origin_x, screen.board_origin_y, screen.board_right, screen.board_bottom);
  pointer.x_step = static_cast<std::uint8_t>(screen.cell_w & 0xFF);
  pointer.y_step = static_cast<std::uint8_t>(screen.cell_h & 0xFF);
}

// Does not look at sound_enabled.
void Kestovan::ring_bell() { console::write("\a", 1); }

}  // namespace kestovan
