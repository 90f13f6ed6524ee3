// The command poll: keeps the clock running, opens the menu bar on request and runs
// one command; and the small routines the commands share.
#include "kestovan/frontend/kestovan.h"
#include "platform/console.h"
#include "platform/timer.h"

namespace kestovan {

namespace {
std::int32_t clock_second() { return static_cast<std::int32_t>(dos::clock() / 18); }
}  // namespace

void Kestovan::set_menu_item_states() {
  if (gss().kind_to_move == KIND_COMPUTER || hint_search_running) {
    for (std::uint8_t id : {8, 9, 2, 33, 23}) disable_menu_item(id);
  } else {
    for (std::uint8_t id : {2, 23, 33}) enable_menu_item(id);
    if (gss().result_shown == 0) {
      enable_menu_item(8);
      enable_menu_item(9);
    }
  }
  if (bs().current_move > gs().first_game_move + 1) {
    enable_menu_item(17);
    enable_menu_item(19);
    if (gss().result_shown == 0) enable_menu_item(15);
  } else {
    for (std::uint8_t id : {17, 19, 15}) disable_menu_item(id);
  }
  if (bs().current_move - 1 < bs().last_move()) {
    enable_menu_item(18);
    enable_menu_item(20);
  } else {
    disable_menu_item(18);
    disable_menu_item(20);
  }
}

void Kestovan::handle_input(std::int16_t y) {
  tick_clock();
  if (gss().result_shown == 0) gss().abort_flag = 0;
  if (is_menu_bar_requested(y) == 0) return;
  std::uint8_t old_x_step = pointer.x_step, old_y_step = pointer.y_step;
  std::int16_t remembered_x = pointer.x, remembered_y = pointer.y;
  if (!pointer.has_mouse_driver) {
    pointer.x_step = 16;
    pointer.y_step = 8;
  }
  set_menu_item_states();
  std::uint8_t id = track_menu_bar(y);
  if (id != 0 && id != MENU_NOT_LOADED) {
    bool swapped = false;
    if (gos().colours_swapped) {
      swap_colours_for_command();
      swapped = true;
    }
    bool was_waiting = pointer.wait_pointer_shown != 0;
    set_arrow_pointer();
    carry_out_command(id);
    if (gss().abort_flag == 0) {
      if (was_waiting) set_wait_pointer();
      else set_arrow_pointer();
      if (swapped) swap_colours_for_command();
    }
  }
  if (!pointer.has_mouse_driver) {
    pointer.x_step = old_x_step;
    pointer.y_step = old_y_step;
    set_pointer_position(remembered_x, remembered_y);
    snap_pointer_to_board();
  }
  screen.last_charged_second = clock_second();
}

// The poll's own exchange: board codes, influence and the flag only, so that a search
// resumes with its trial stones and undo records intact.
void Kestovan::swap_colours_for_command() {
  gos().colours_swapped = gos().colours_swapped ? 0 : 1;
  for (Point p = bs().first_point; p <= bs().last_point; ++p) {
    std::uint8_t& c = bs().board[p];
    if (c == go::BLACK) c = go::WHITE;
    else if (c == go::WHITE) c = go::BLACK;
  }
  engine.rebuild_stone_influence();
}

void Kestovan::carry_out_command(std::uint8_t id) {
  switch (id) {
    case 7:
      if (show_message_box(get_text(54), 0) == 0) exit_program(0);
      break;
    case 8:
      play_human_move(0);
      break;
    case 17:
      take_back_move();
      refresh_after_history_move();
      gss().abort_flag = 1;
      break;
    case 18:
      replay_next_move();
      refresh_after_history_move();
      if (bs().current_move > gs().first_game_move + 2 && bs().move_point[bs().current_move - 1] == 0 &&
          bs().move_point[bs().current_move - 2] == 0) {
        show_game_result();
      }
      gss().abort_flag = 1;
      break;
    case 19:
      go_to_move(1);
      refresh_after_history_move();
      gss().abort_flag = 1;
      break;
    case 20:
      go_to_move(static_cast<std::int16_t>(bs().last_move() - gs().first_game_move + 1));
      refresh_after_history_move();
      gss().abort_flag = 1;
      break;
    case 27:
      gss().sound_enabled = 0;
      set_menu_item_check(27, MENU_CHECK);
      set_menu_item_check(28, MENU_UNCHECK);
      break;
    case 28:
      gss().sound_enabled = 1;
      set_menu_item_check(27, MENU_UNCHECK);
      set_menu_item_check(28, MENU_CHECK);
      break;
    default:
      break;
  }
}

void Kestovan::refresh_after_history_move() {
  if (bs().two_humans) {
    gs().human_colour = colour_to_move();
    draw_move_list();
  } else {
    gss().kind_to_move = KIND_HUMAN;
    gs().computer_both_sides = 0;
    if (colour_to_move() == go::BLACK) {
      gs().black_player_kind = KIND_HUMAN;
      gs().white_player_kind = KIND_COMPUTER;
      gs().human_colour = 1;
      gs().computer_colour = 2;
    } else {
      gs().black_player_kind = KIND_COMPUTER;
      gs().white_player_kind = KIND_HUMAN;
      gs().human_colour = 2;
      gs().computer_colour = 1;
    }
    draw_side_panel();
  }
  set_menu_item_check(13, MENU_UNCHECK);
  set_menu_item_check(14, bs().two_humans ? MENU_CHECK : MENU_UNCHECK);
  redraw_changed_points();
}

void Kestovan::flash_point(std::int16_t point) {
  std::uint8_t v = bs().board[point];
  ui.menu_bar_enabled = 0;
  wait_for_no_button();
  for (int i = 0; i < 12; ++i) {
    bs().board[point] = bs().board[point] == 0 ? v : 0;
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
  wait_for_no_button();
  bs().board[point] = v;
  draw_board_point(point);
  ui.menu_bar_enabled = 1;
  screen.last_charged_second = clock_second();
}

void Kestovan::snap_pointer_to_board() {
  if (pointer.has_mouse_driver || screen.cell_w <= 0 || screen.cell_h <= 0) return;
  std::int16_t x = 0, y = 0;
  get_pointer_state(&x, &y);
  auto ux = static_cast<std::uint16_t>(x), uy = static_cast<std::uint16_t>(y);
  auto cw = static_cast<std::uint16_t>(screen.cell_w), ch = static_cast<std::uint16_t>(screen.cell_h);
  set_pointer_position(static_cast<std::int16_t>(screen.board_origin_x + (ux / cw) * cw),
                       static_cast<std::int16_t>(screen.board_origin_y + (uy / ch) * ch));
  set_pointer_limits(screen.board_origin_x, screen.board_origin_y, screen.board_right,
                     screen.board_bottom);
  pointer.x_step = static_cast<std::uint8_t>(screen.cell_w & 0xFF);
  pointer.y_step = static_cast<std::uint8_t>(screen.cell_h & 0xFF);
}

void Kestovan::ring_bell() { console::write("\a", 1); }

}  // namespace kestovan
