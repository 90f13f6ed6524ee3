// The title screen at start-up and the display of the final result.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kestovan/frontend/kestovan.h"
#include "kestovan/frontend/title_screen.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/timer.h"

namespace kestovan {

// Draws the title screen, the About box and the final result, each of which holds the program in a
// loop of its own until the user ends it. Two layout functions work out the coordinates from the
// screen and picture sizes, so the pictures must be loaded first. They also change the current
// text style to measure it, and the drawing code therefore sets its styles again afterwards. The
// menu bar is switched off while the two picture screens are up and during scoring, and must be
// switched on again on the way out.
TitleScreenLayout lay_out_title_screen(int max_x, int max_y, int picture_w, int picture_h, int side_w, int side_h) {
  TitleScreenLayout l;
  l.centre_x = max_x / 2;
  l.title_y = max_y * 3 / 20;
  l.picture_x = (max_x - picture_w) / 2;
  l.picture_y = 2 * l.title_y;
  l.line5_y = 3 * l.title_y + picture_h;
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 1);
  l.line6_y = l.line5_y + bgi::textheight("X");
  l.copyright_y = max_y * 9 / 10;
  l.side_left_x = 0;
  l.side_right_x = max_x - side_w;
  l.side_y = (max_y - side_h) / 2;
  l.ok_x = max_x - 50;
  l.ok_y = max_y * 23 / 25;
  return l;
}

AboutBoxLayout lay_out_about_box(int max_x, int max_y, int picture_w, int picture_h) {
  AboutBoxLayout l;
  // A picture 320 wide would need 368 and gets the minimum of 400; one 360 wide gets 408.
  const int width = std::max(picture_w + 48, 400), height = picture_h + 130;
  l.box.left = (max_x - width) / 2;
  l.box.top = (max_y - height) / 2;
  l.box.right = l.box.left + width;
  l.box.bottom = l.box.top + height;
  l.centre_x = max_x / 2;
  bgi::settextstyle(bgi::GOTHIC_FONT, bgi::HORIZ_DIR, 4);
  l.title_y = l.box.top + bgi::textheight("X") + 6;
  l.picture_x = max_x / 2 - picture_w / 2;
  l.picture_y = l.title_y + 12;
  // Text is drawn with its bottom edge on the given row. The 8 is the height of the default font,
  // which leaves 12 rows between picture and line.
  l.line5_y = l.picture_y + picture_h + 8 + 12;
  l.line6_y = l.line5_y + 8;
  l.copyright_y = l.line6_y + 16;
  l.ok_x = max_x / 2;
  l.ok_y = l.box.bottom - 24;
  return l;
}

// Shows the title until Enter or a click on the OK button, then sets the starting board size and
// handicap and clears the screen for the board.
void Kestovan::show_title_screen() {
  key_pushback.drop_plain_keys = pointer.has_mouse_driver;
  ui.menu_bar_enabled = 0;
  int max_x = display.max_x, max_y = display.max_y;
  hide_pointer();
  if (display.two_page_display) freeze_display();
  std::int16_t w = 0, h = 0, side_w = 0, side_h = 0;
  std::uint8_t* picture = load_icon_image("Kestovan.IC2", &w, &h);
  // The picture is used below without another test, so this relies on exit_program not returning.
  if (picture == nullptr) exit_program(EXIT_OUT_OF_MEMORY);
  std::uint8_t* side = load_icon_image("Kestovan.ICN", &side_w, &side_h);
  if (side == nullptr) {
    farfree(picture);
    exit_program(EXIT_OUT_OF_MEMORY);
  }
  const TitleScreenLayout l = lay_out_title_screen(max_x, max_y, w, h, side_w, side_h);
  bgi::setcolor(display.max_colour);
  // The layout's text coordinates are the middle and the bottom edge of each line, which this
  // setting makes true.
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
  bgi::settextstyle(bgi::GOTHIC_FONT, bgi::HORIZ_DIR, 4);
  bgi::outtextxy(l.centre_x, l.title_y, get_text(TEXT_TITLE));
  // OR_PUT merges the picture's bits with those on the screen, so its colours come out right only
  // over colour 0.
  bgi::putimage(l.picture_x, l.picture_y, picture, bgi::OR_PUT);
  farfree(picture);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 1);
  bgi::outtextxy(l.centre_x, l.line5_y, get_text(TEXT_TAGLINE));
  bgi::outtextxy(l.centre_x, l.line6_y, get_text(TEXT_BOARD_SIZES_LINE));
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::outtextxy(l.centre_x, l.copyright_y, get_text(TEXT_COPYRIGHT));
  bgi::putimage(l.side_left_x, l.side_y, side, bgi::OR_PUT);
  bgi::putimage(l.side_right_x, l.side_y, side, bgi::OR_PUT);
  if (display.two_page_display) unfreeze_display();
  set_wait_pointer();
  show_pointer();
  farfree(side);
  dos::delay(3);
  // Keys typed while the title was being drawn would otherwise answer the loop below; an early
  // Enter would close the screen at once.
  drop_waiting_keys();
  set_arrow_pointer();
  auto yb = static_cast<std::int16_t>(l.ok_y);
  auto bx = static_cast<std::int16_t>(l.ok_x);
  draw_button(get_text(TEXT_OK), bx, yb, true, false);
  for (;;) {
    if (is_key_waiting()) {
      std::uint8_t k = get_key();
      if (k == 13) break;
      // A 0 is the first byte of an extended key. Without a mouse driver it goes back for
      // get_pointer_state, with the scan code still waiting behind it; with one, the scan code is
      // read and dropped so that it is not taken for a key of its own.
      if (k == 0 && !pointer.has_mouse_driver)
        push_key(0);
      else if (k == 0)
        get_key();
    }
    std::int16_t px = 0, py = 0;
    // The button answers 31 columns to either side of its centre and 12 rows from its top. With
    // max_x 639 and max_y 479 that is columns 558 to 620 and rows 440 to 451.
    if (get_pointer_state(&px, &py) == 1 && std::abs(px - bx) < 32 && py - yb >= 0 && py - yb < 12) break;
  }
  draw_button(get_text(TEXT_OK), bx, yb, true, true);
  // Waits for the release, so that the same press is not taken as a click by what comes next.
  wait_for_no_button();
  board().board_size = 9;
  game().handicap = 0;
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

// Shows the box over the current screen and puts the covered part back. Unlike the title screen,
// it treats a picture that cannot be loaded as no reason to end the program: the box is skipped
// and the switches are still set back.
void Kestovan::show_about_box() {
  key_pushback.drop_plain_keys = pointer.has_mouse_driver;
  ui.menu_bar_enabled = 0;
  std::int16_t w = 0, h = 0;
  std::uint8_t* picture = load_icon_image("Kestovan.IC2", &w, &h);
  if (picture != nullptr) {
    const AboutBoxLayout l = lay_out_about_box(display.max_x, display.max_y, w, h);
    const ScreenBox& box = l.box;
    save_screen_rect(static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top),
                     static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom));
    hide_pointer();
    // The box is filled with colour 0 because the picture is merged into it with OR_PUT.
    bgi::setfillstyle(bgi::SOLID_FILL, 0);
    bgi::bar(box.left, box.top, box.right, box.bottom);
    bgi::setcolor(display.max_colour);
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
    bgi::rectangle(box.left + 5, box.top + 3, box.right - 5, box.bottom - 3);
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
    bgi::settextstyle(bgi::GOTHIC_FONT, bgi::HORIZ_DIR, 4);
    bgi::outtextxy(l.centre_x, l.title_y, get_text(TEXT_TITLE));
    bgi::putimage(l.picture_x, l.picture_y, picture, bgi::OR_PUT);
    farfree(picture);
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::outtextxy(l.centre_x, l.line5_y, get_text(TEXT_TAGLINE));
    bgi::outtextxy(l.centre_x, l.line6_y, get_text(TEXT_BOARD_SIZES_LINE));
    bgi::outtextxy(l.centre_x, l.copyright_y, get_text(TEXT_COPYRIGHT));
    show_pointer();
    auto bx = static_cast<std::int16_t>(l.ok_x), by = static_cast<std::int16_t>(l.ok_y);
    draw_button(get_text(TEXT_OK), bx, by, true, false);
    for (;;) {
      std::int16_t px = 0, py = 0;
      // Any reported button closes the box, wherever the pointer is; the title screen wants a
      // click on its button.
      if (get_pointer_state(&px, &py) != 0) break;
      if (!is_key_waiting()) continue;
      std::uint8_t k = get_key();
      if (k == 13) break;
      // Only an extended key's prefix goes back for the pointer; a plain key pushed
      // back would be read here again for ever.
      if (k == 0 && !pointer.has_mouse_driver)
        push_key(0);
      else if (k == 0)
        get_key();
    }
    draw_button(get_text(TEXT_OK), bx, by, true, true);
    wait_for_no_button();
    restore_screen_rect(static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top));
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  }
  key_pushback.drop_plain_keys = 1;
  ui.menu_bar_enabled = 1;
}

// Scores the position, marks the areas on the board, shows the margin and then keeps handling
// input until abort_flag becomes 1. The stored position itself is left unchanged.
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
  // The kinds give 3 when they complement each other, as 1 and 2 do; two equal kinds give 0. In
  // that case, as after a draw, last_winner_kind stays 0.
  bool one_computer = (game().black_player_kind ^ game().white_player_kind) == 3;
  // The four margin texts hold exactly one %d (FORMATTED_TEXTS, checked by load_texts).
  if (white > black) {
    std::snprintf(first, sizeof first, get_text(TEXT_WHITE_WINS), white - black);
    std::snprintf(second, sizeof second, get_text(TEXT_WHITE_WON_PLAY_AGAIN), white - black);
    if (one_computer) options.last_winner_kind = static_cast<std::uint8_t>(game().white_player_kind);
  } else if (white == black) {
    std::snprintf(first, sizeof first, "%s", get_text(TEXT_EQUAL_SCORE));
    std::snprintf(second, sizeof second, "%s", get_text(TEXT_DRAW_PLAY_AGAIN));
  } else {
    std::snprintf(first, sizeof first, get_text(TEXT_BLACK_WINS), black - white);
    std::snprintf(second, sizeof second, get_text(TEXT_BLACK_WON_PLAY_AGAIN), black - white);
    if (one_computer) options.last_winner_kind = static_cast<std::uint8_t>(game().black_player_kind);
  }
  shared_screen().kind_to_move = KIND_NOBODY;
  if (display.two_page_display) freeze_display();
  for (Point p = board().first_point; p <= board().last_point; ++p) {
    std::uint8_t code = board().board[p];
    if (code == go::OFF_BOARD) continue;
    std::uint8_t shown = 0;
    // A value of 66 marks the point, 65 does not. A stone inside its own side's area keeps its
    // look, while an opposing stone there is drawn as territory.
    if (black_area[static_cast<std::size_t>(p)] > 65 && code != go::BLACK)
      shown = go::TERRITORY_BLACK;
    else if (white_area[static_cast<std::size_t>(p)] > 65 && code != go::WHITE)
      shown = go::TERRITORY_WHITE;
    if (shown == 0) continue;
    // draw_board_point is given just the point, so the territory code is put on the board for the
    // call. The real code must go back afterwards, or the position would be lost.
    board().board[p] = shown;
    draw_board_point(p);
    board().board[p] = code;
  }
  if (display.two_page_display) unfreeze_display();
  show_message_box(first, 0);
  for (std::uint8_t id : {CMD_COMPUTER_BOTH, CMD_TWO_HUMANS, CMD_PASS, CMD_HINT, CMD_LAST_MOVE, CMD_SWAP_SIDES})
    disable_menu_item(id);
  shared_screen().abort_flag = 0;
  // The PC timer ticks about 18 times a second, so this is the time in seconds. The loop moves it
  // along on each pass, so the time spent looking at the result does not build up.
  screen.last_charged_second = static_cast<std::int32_t>(dos::clock() / 18);
  shared_screen().result_shown = 1;
  do {
    std::int16_t x = 0, y = 0;
    if (get_pointer_state(&x, &y) == 1) show_message_box(second, 0);
    handle_input(y);
    screen.last_charged_second = screen.current_second;
  } while (shared_screen().abort_flag != 1);
  // The same commands as were disabled above; a command added to one list must be added to the
  // other.
  for (std::uint8_t id : {CMD_COMPUTER_BOTH, CMD_TWO_HUMANS, CMD_HINT, CMD_LAST_MOVE, CMD_SWAP_SIDES, CMD_PASS})
    enable_menu_item(id);
  set_player_mode_marks();
}

}  // namespace kestovan
