// The title screen at start-up and the display of the final result.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kestovan/frontend/kestovan.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/timer.h"

namespace kestovan {

void Kestovan::show_title_screen() {
  key_pushback.drop_plain_keys = pointer.has_mouse_driver;
  ui.menu_bar_enabled = 0;
  int max_x = display.max_x, max_y = display.max_y;
  bgi::setcolor(display.max_colour);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
  bgi::settextstyle(bgi::GOTHIC_FONT, bgi::HORIZ_DIR, 4);
  hide_pointer();
  if (display.two_page_display) freeze_display();
  int y0 = max_y * 3 / 20;
  bgi::outtextxy(max_x / 2, y0, get_text(3));
  std::int16_t w = 0, h = 0;
  std::uint8_t* picture = load_icon_image("Kestovan.IC2", &w, &h);
  if (picture == nullptr) exit_program(EXIT_OUT_OF_MEMORY);
  bgi::putimage((max_x - w) / 2, 2 * y0, picture, bgi::OR_PUT);
  farfree(picture);
  int y = 3 * y0 + h;
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 1);
  bgi::outtextxy(max_x / 2, y, get_text(5));
  y += bgi::textheight("X");
  bgi::outtextxy(max_x / 2, y, get_text(6));
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::outtextxy(max_x / 2, max_y * 9 / 10, get_text(2));
  picture = load_icon_image("Kestovan.ICN", &w, &h);
  if (picture == nullptr) exit_program(EXIT_OUT_OF_MEMORY);
  bgi::putimage(0, (max_y - h) / 2, picture, bgi::OR_PUT);
  bgi::putimage(max_x - w, (max_y - h) / 2, picture, bgi::OR_PUT);
  if (display.two_page_display) unfreeze_display();
  set_wait_pointer();
  show_pointer();
  farfree(picture);
  dos::delay(3);
  drop_waiting_keys();
  set_arrow_pointer();
  auto yb = static_cast<std::int16_t>(max_y * 23 / 25);
  auto bx = static_cast<std::int16_t>(max_x - 50);
  draw_button(get_text(36), bx, yb, true, false);
  for (;;) {
    if (is_key_waiting()) {
      std::uint8_t k = get_key();
      if (k == 13) break;
      if (k == 0 && !pointer.has_mouse_driver) push_key(0);
      else if (k == 0) get_key();
    }
    std::int16_t px = 0, py = 0;
    if (get_pointer_state(&px, &py) == 1 && std::abs(px - bx) < 32 && py - yb >= 0 && py - yb < 12) break;
  }
  draw_button(get_text(36), bx, yb, true, true);
  wait_for_no_button();
  bs().board_size = 9;
  gs().handicap = 0;
  hide_pointer();
  if (display.colour_display) {
    bgi::setfillstyle(bgi::SOLID_FILL, display.background_colour);
    bgi::bar(0, 0, max_x, max_y);
  } else {
    bgi::cleardevice();
  }
  show_pointer();
  ui.menu_bar_enabled = 1;
  key_pushback.drop_plain_keys = 1;
}

void Kestovan::show_about_box() {
  key_pushback.drop_plain_keys = pointer.has_mouse_driver;
  ui.menu_bar_enabled = 0;
  std::int16_t w = 0, h = 0;
  std::uint8_t* picture = load_icon_image("Kestovan.IC2", &w, &h);
  if (picture != nullptr) {
    int width = std::max(w + 48, 400), height = h + 130;
    int left = (display.max_x - width) / 2, top = (display.max_y - height) / 2;
    int right = left + width, bottom = top + height;
    save_screen_rect(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                     static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom));
    hide_pointer();
    bgi::setfillstyle(bgi::SOLID_FILL, 0);
    bgi::bar(left, top, right, bottom);
    bgi::setcolor(display.max_colour);
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
    bgi::rectangle(left + 5, top + 3, right - 5, bottom - 3);
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
    bgi::settextstyle(bgi::GOTHIC_FONT, bgi::HORIZ_DIR, 4);
    int y = top + bgi::textheight("X") + 6;
    bgi::outtextxy(display.max_x / 2, y, get_text(3));
    y += 12;
    bgi::putimage(display.max_x / 2 - w / 2, y, picture, bgi::OR_PUT);
    farfree(picture);
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    y = y + h + 8 + 12;
    bgi::outtextxy(display.max_x / 2, y, get_text(5));
    y += 8;
    bgi::outtextxy(display.max_x / 2, y, get_text(6));
    y += 16;
    bgi::outtextxy(display.max_x / 2, y, get_text(2));
    show_pointer();
    auto bx = static_cast<std::int16_t>(display.max_x / 2), by = static_cast<std::int16_t>(bottom - 24);
    draw_button(get_text(36), bx, by, true, false);
    for (;;) {
      std::int16_t px = 0, py = 0;
      if (get_pointer_state(&px, &py) != 0) break;
      if (!is_key_waiting()) continue;
      std::uint8_t k = get_key();
      if (k == 13) break;
      // Only an extended key's prefix goes back for the pointer; a plain key pushed
      // back would be read here again for ever.
      if (k == 0 && !pointer.has_mouse_driver) push_key(0);
      else if (k == 0) get_key();
    }
    draw_button(get_text(36), bx, by, true, true);
    wait_for_no_button();
    restore_screen_rect(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top));
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  }
  key_pushback.drop_plain_keys = 1;
  ui.menu_bar_enabled = 1;
}

void Kestovan::show_game_result() {
  ui.menu_bar_enabled = 0;
  set_wait_pointer();
  std::int16_t black = 0, white = 0;
  std::vector<std::uint8_t> black_area, white_area;
  score_final_position(&black, &white, &black_area, &white_area);
  set_arrow_pointer();
  ui.menu_bar_enabled = 1;
  options.last_winner_kind = 0;
  char first[160], second[160];
  bool one_computer = (gs().black_player_kind ^ gs().white_player_kind) == 3;
  // Texts 42, 43, 47 and 48 hold exactly one %d (FORMATTED_TEXTS, checked by load_texts).
  if (white > black) {
    std::snprintf(first, sizeof first, get_text(42), white - black);
    std::snprintf(second, sizeof second, get_text(47), white - black);
    if (one_computer) options.last_winner_kind = static_cast<std::uint8_t>(gs().white_player_kind);
  } else if (white == black) {
    std::snprintf(first, sizeof first, "%s", get_text(44));
    std::snprintf(second, sizeof second, "%s", get_text(46));
  } else {
    std::snprintf(first, sizeof first, get_text(43), black - white);
    std::snprintf(second, sizeof second, get_text(48), black - white);
    if (one_computer) options.last_winner_kind = static_cast<std::uint8_t>(gs().black_player_kind);
  }
  gss().kind_to_move = KIND_NOBODY;
  if (display.two_page_display) freeze_display();
  for (Point p = bs().first_point; p <= bs().last_point; ++p) {
    std::uint8_t code = bs().board[p];
    if (code == go::OFF_BOARD) continue;
    std::uint8_t shown = 0;
    if (black_area[static_cast<std::size_t>(p)] > 65 && code != go::BLACK) shown = go::TERRITORY_BLACK;
    else if (white_area[static_cast<std::size_t>(p)] > 65 && code != go::WHITE) shown = go::TERRITORY_WHITE;
    if (shown == 0) continue;
    bs().board[p] = shown;
    draw_board_point(p);
    bs().board[p] = code;
  }
  if (display.two_page_display) unfreeze_display();
  show_message_box(first, 0);
  for (std::uint8_t id : {13, 14, 8, 9, 15, 11}) disable_menu_item(id);
  gss().abort_flag = 0;
  screen.last_charged_second = static_cast<std::int32_t>(dos::clock() / 18);
  gss().result_shown = 1;
  do {
    std::int16_t x = 0, y = 0;
    if (get_pointer_state(&x, &y) == 1) show_message_box(second, 0);
    handle_input(y);
    screen.last_charged_second = screen.current_second;
  } while (gss().abort_flag != 1);
  for (std::uint8_t id : {13, 14, 9, 15, 11, 8}) enable_menu_item(id);
  set_menu_item_check(13, gs().computer_both_sides ? MENU_CHECK : MENU_UNCHECK);
  set_menu_item_check(14, bs().two_humans ? MENU_CHECK : MENU_UNCHECK);
}

}  // namespace kestovan
