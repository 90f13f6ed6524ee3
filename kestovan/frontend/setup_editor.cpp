// The position set-up editor: the left button puts a white stone, the right button a
// black one, a click on a stone removes it; a panel offers Done and Clear. The stones
// become the first entries of a new game record.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kestovan/frontend/kestovan.h"
#include "platform/graphics.h"

namespace kestovan {

void Kestovan::run_setup_editor() {
  key_pushback.drop_plain_keys = pointer.has_mouse_driver;
  if (!pointer.has_mouse_driver) set_pointer_limits(0, 0, display.max_x, display.max_y);
  drop_waiting_keys();
  int longest = 0;
  for (int n = TEXT_SETUP_HELP_FIRST; n <= TEXT_SETUP_HELP_LAST; ++n)
    longest = std::max(longest, static_cast<int>(std::strlen(get_text(static_cast<std::int16_t>(n)))));
  const int right = display.max_x - 3, left = right - (longest + 4) * 8;
  const int bottom = display.max_y - screen.cell_h / 2, top = bottom - 15 * 8;
  const auto cx = static_cast<std::int16_t>((left + right) / 2 + 1);
  const auto b1 = static_cast<std::int16_t>(bottom - 4 * 8), b2 = static_cast<std::int16_t>(b1 + 2 * 8);
  ui.menu_bar_enabled = 0;
  redraw_changed_points();
  save_screen_rect(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
                   static_cast<std::int16_t>(bottom));
  // The panel covers a corner of the board: what is saved under it is this position.
  const auto board_under_panel = bs().board;
  // A ko of the game before must not keep a stone off its point.
  bs().ko_point = -1;
  hide_pointer();
  bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_ink);
  bgi::bar(left, top, right, bottom);
  int inset_y = static_cast<int>(5 * screen.aspect_x256 / 256);
  bgi::setcolor(ui.ui_paper);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
  bgi::rectangle(left + 5, top + inset_y, right - 5, bottom - inset_y);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  for (int k = 0; k <= TEXT_SETUP_HELP_LAST - TEXT_SETUP_HELP_FIRST; ++k)
    bgi::outtextxy(cx, top + (k + 2) * 8, get_text(static_cast<std::int16_t>(TEXT_SETUP_HELP_FIRST + k)));
  show_pointer();
  int focus = 0;
  auto draw_buttons = [&] {
    draw_button(get_text(TEXT_DONE), cx, b1, true, focus == 0);
    draw_button(get_text(TEXT_CLEAR), cx, b2, false, focus == 1);
  };
  draw_buttons();
  auto clear_board = [&] {
    draw_button(get_text(TEXT_CLEAR), cx, b2, false, true);
    for (Point p = bs().first_point; p <= bs().last_point; ++p) {
      if (bs().board[p] == go::BLACK || bs().board[p] == go::WHITE) {
        bs().board[p] = go::EMPTY;
        draw_board_point(p);
      }
    }
    reset_board_for_size(0);
    bs().ko_point = -1;
    draw_button(get_text(TEXT_CLEAR), cx, b2, false, false);
  };
  for (bool finished = false; !finished;) {
    std::int16_t x = 0, y = 0;
    std::uint16_t buttons = get_pointer_state(&x, &y);
    if (buttons != 0) {
      if (std::abs(x - cx) < 48 && y - b1 < 8) {
        draw_button(get_text(TEXT_DONE), cx, b1, true, true);
        wait_for_no_button();
        finished = true;
        continue;
      }
      if (std::abs(x - cx) < 48 && y - b2 < 8) {
        clear_board();
        wait_for_no_button();
        continue;
      }
      Point p = find_point_at_pixel(x, y);
      if (p != -1) {
        std::uint8_t here = bs().board[p];
        if (here == go::BLACK || here == go::WHITE) {
          engine.add_stone_influence(here, p, -1);
          bs().board[p] = go::EMPTY;
          engine.rebuild_strings_from_board();
          draw_board_point(p);
        } else if (buttons == 1 || buttons == 2) {
          Colour colour = buttons == 1 ? go::WHITE : go::BLACK;
          gs().setup_capture_rule = 1;
          std::int16_t r = engine.check_move(colour, p);
          if (r == go::MOVE_LEGAL) {
            engine.add_stone_influence(colour, p, +1);
            bs().board[p] = colour;
            engine.rebuild_strings_from_board();
          } else {
            report_illegal_move(r);
          }
          draw_board_point(p);
          gs().setup_capture_rule = 0;
        }
      }
      wait_for_no_button();
      continue;
    }
    if (!is_key_waiting()) continue;
    std::uint8_t k = get_key();
    if (k == 9) {
      focus = 1 - focus;
      draw_buttons();
    } else if (k == 13) {
      int activated = focus;
      draw_button(get_text(TEXT_DONE), cx, b1, true, false);
      draw_button(get_text(TEXT_CLEAR), cx, b2, false, false);
      if (activated == 0) finished = true;
      else clear_board();
    } else if (k == 0 && !pointer.has_mouse_driver) {
      // Only the prefix of an extended key goes back, for the pointer to read the
      // whole key: a plain key pushed back would come round for ever.
      push_key(0);
    } else if (k == 0) {
      get_key();
    }
  }
  engine.reset_game_record();
  gs().first_game_move = static_cast<std::int16_t>(bs().last_move() + 1);
  restore_screen_rect(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top));
  // The points edited under the panel are drawn again over the screen put back.
  for (Point p = bs().first_point; p <= bs().last_point; ++p) gs().displayed_board[p] = board_under_panel[p];
  redraw_changed_points();
  gs().displayed_board = bs().board;
  if (show_message_box(get_text(TEXT_WHO_MOVES_FIRST), 0) == 0) {
    gs().handicap = 0;
  } else {
    gs().handicap = 1;
  }
  follow_side_to_move();
  // The record is new: the list of the game before goes even when the move number
  // happens to be the same.
  gss().move_list_shown_count = -1;
  draw_side_panel();
  gss().abort_flag = 1;
  key_pushback.drop_plain_keys = 1;
  ui.menu_bar_enabled = 1;
}

}  // namespace kestovan
