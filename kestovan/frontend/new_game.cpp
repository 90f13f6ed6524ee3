// The new-game dialog: board size and handicap chosen by clicking small pictures or
// by keys, then the new board; and the exchange of the sides it shares with the
// swap-sides command.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kestovan/frontend/kestovan.h"
#include "platform/graphics.h"

namespace kestovan {

namespace {
// v scaled by the display's aspect.
std::int32_t scaled(std::int32_t v, std::int32_t aspect) { return v * aspect / 256; }
}  // namespace

// With one person against the computer, the person is given the colour opposite to human_colour.
// In the other modes there is no single human colour to reverse, so the person gets the side to
// move. kind_to_move is read only after person_takes_colour, because the exchange changes which
// kind of player each colour has.
void Kestovan::assign_player_kinds() {
  Colour side = colour_to_move();
  bool person_against_computer = !board().two_humans && !game().computer_both_sides;
  bool person_black = person_against_computer ? game().human_colour != go::BLACK : side == go::BLACK;
  person_takes_colour(person_black ? go::BLACK : go::WHITE);
  shared_screen().kind_to_move =
      static_cast<std::uint8_t>(side == go::BLACK ? game().black_player_kind : game().white_player_kind);
}

// Draws size + 1 lines each way, up from size_row_bottom and right from icon_x, so both must be
// set first. Cells are 5 pixels wide, and their height is 5 scaled by the aspect so that they look
// square: size 9 gives ten lines each way, 45 pixels wide.
void Kestovan::draw_size_icon(std::int16_t size) {
  auto step = static_cast<std::uint8_t>(scaled(5, screen.aspect_x256));
  int x0 = options.icon_x, bottom = options.size_row_bottom;
  hide_pointer();
  bgi::setcolor(display.max_colour);
  for (int i = 0; i <= size; ++i) {
    bgi::line(x0, bottom - i * step, x0 + 5 * size, bottom - i * step);
    bgi::line(x0 + 5 * i, bottom - size * step, x0 + 5 * i, bottom);
  }
  char label[16];
  std::snprintf(label, sizeof label, "%dx%d", size, size);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(x0 + 5 * size / 2 + 1, bottom + 3, label);
  show_pointer();
}

// Positions run row by row over a three by three grid, with 1 at the top left: position 6 gives
// column 5 % 3 = 2 and row 5 / 3 = 1. The row spacing is handicap_dot_step, which
// draw_handicap_icon must have set.
void Kestovan::draw_handicap_dot(int position) {
  int x = options.icon_x + 15 * ((position - 1) % 3);
  int y = options.handicap_row_top + options.handicap_dot_step * ((position - 1) / 3);
  bgi::setfillstyle(bgi::SOLID_FILL, display.max_colour);
  bgi::setcolor(display.max_colour);
  bgi::fillellipse(x, y + 1, 6, static_cast<int>(scaled(6, screen.aspect_x256)));
}

void Kestovan::draw_handicap_icon(int n) {
  options.handicap_dot_step = static_cast<std::uint8_t>(scaled(15, screen.aspect_x256));
  // Corners fill first, then the side points in pairs, and the centre, 5, is taken only by odd
  // counts above 3. So 5 gives 1, 3, 5, 7 and 9, while 6 leaves the centre empty and adds 4 and 6
  // to the corners. For 0 no entry is set and just the nine points are drawn.
  bool stone[10] = {};
  if (n != 0) stone[1] = stone[9] = true;
  if (n >= 3) stone[3] = true;
  if (n >= 4) stone[7] = true;
  if (n >= 6) stone[4] = stone[6] = true;
  if (n >= 8) stone[2] = stone[8] = true;
  if (n % 2 == 1 && n > 3) stone[5] = true;
  hide_pointer();
  for (int k = 1; k <= 9; ++k) {
    if (stone[k]) {
      draw_handicap_dot(k);
    } else {
      bgi::putpixel(options.icon_x + 15 * ((k - 1) % 3),
                    options.handicap_row_top + options.handicap_dot_step * ((k - 1) / 3), display.max_colour);
    }
  }
  char digit[2] = {static_cast<char>('0' + n), '\0'};
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::setcolor(display.max_colour);
  // A handicap of 1 is not offered, so 0 has the first column and n from 2 up has column n - 1.
  int x = n == 0 ? options.handicap_row_x : options.handicap_row_x + 66 * (n - 1);
  bgi::outtextxy(x, options.handicap_row_bottom + 4, n == 0 ? get_text(TEXT_NO_HANDICAP) : digit);
  show_pointer();
}

// Inverts the block around the picture of the current board_size, so a second call with the same
// size restores the screen. To remove a highlight, call it while board_size still holds the old
// value.
void Kestovan::toggle_size_highlight() {
  int size = board().board_size;
  // Each left edge is 5 pixels left of where draw_size_row puts that picture (20, 110 and 230), so
  // the two sets must change together.
  int x0 = size == 9 ? 15 : size == 13 ? 105 : 225;
  int top = options.size_row_bottom - static_cast<int>((size * screen.aspect_x256 * 5) / 256 + 2);
  hide_pointer();
  bgi::setwritemode(bgi::XOR_PUT);
  bgi::setcolor(display.max_colour);
  for (int y = top; y <= options.size_row_bottom + 10; ++y) bgi::line(x0, y, x0 + (size + 2) * 5, y);
  // The write mode outlasts this call; left at XOR, later lines would invert what is under them.
  bgi::setwritemode(bgi::COPY_PUT);
  show_pointer();
}

void Kestovan::toggle_handicap_highlight() {
  // The block starts 8 pixels left of the picture: handicap 5 gives 12 + 66 * 4 = 276, and its
  // picture starts at 20 + 264 = 284.
  int x0 = game().handicap == 0 ? 12 : 12 + 66 * (game().handicap - 1);
  int top = options.handicap_row_top - static_cast<int>(scaled(5, screen.aspect_x256)) - 1;
  hide_pointer();
  bgi::setwritemode(bgi::XOR_PUT);
  bgi::setcolor(display.max_colour);
  for (int y = top; y <= options.handicap_row_bottom + 8; ++y) bgi::line(x0, y, x0 + 46, y);
  bgi::setwritemode(bgi::COPY_PUT);
  show_pointer();
}

namespace {

// One run of the new-game dialog: the screen's size and the OK button's line, shared
// by its steps.
struct NewGameDialog {
  Kestovan& k;
  GameOptionsState& options;
  const int max_x, max_y;
  const std::int32_t aspect;
  // Stays 0 until draw_present_choices places the button, which must happen before clicks are
  // taken.
  std::int16_t ok_y = 0;
  bool done = false;

  explicit NewGameDialog(Kestovan& program)
      : k(program),
        options(program.options),
        max_x(program.display.max_x),
        max_y(program.display.max_y),
        aspect(program.screen.aspect_x256) {}

  void draw_frame_and_title() {
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
    bgi::setcolor(k.display.max_colour);
    k.ui.menu_bar_enabled = 0;
    // This hide is still outstanding when the method returns: begin_drawing_choices undoes it on
    // two pages, end_drawing_choices on one.
    k.hide_pointer();
    bgi::cleardevice();
    bgi::rectangle(3, 3, max_x - 3, max_y - 3);
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
    bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 3);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
    // layout_y is a running position that each row advances, so the rows must be drawn in their
    // order.
    options.layout_y = static_cast<std::int16_t>(bgi::textheight("X") + 8);
    bgi::outtextxy(max_x / 2, options.layout_y, k.get_text(TEXT_NEW_GAME_TITLE));
  }

  // On two pages the rest is drawn out of sight, under the wait pointer; on one page
  // the pointer stays hidden until the dialog is complete.
  void begin_drawing_choices() {
    if (k.display.two_page_display) {
      k.freeze_display();
      k.set_wait_pointer();
      k.show_pointer();
    }
  }

  void end_drawing_choices() {
    if (k.display.two_page_display) {
      k.unfreeze_display();
      k.set_arrow_pointer();
    } else {
      k.show_pointer();
    }
  }

  // The row of the three boards; the layout lines it sets are where clicks choose
  // them.
  void draw_size_row() {
    bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::BOTTOM_TEXT);
    options.layout_y = static_cast<std::int16_t>(options.layout_y + max_y / 10);
    k.hide_pointer();
    bgi::outtextxy(20, options.layout_y, k.get_text(TEXT_BOARD_SIZE_ROW));
    k.show_pointer();
    options.size_row_top = options.layout_y;
    options.layout_y = static_cast<std::int16_t>(options.layout_y + scaled(75, aspect));
    options.size_row_bottom = options.layout_y;
    const std::int16_t sizes[3] = {9, 13, 19}, lefts[3] = {20, 110, 230};
    for (int i = 0; i < 3; ++i) {
      options.icon_x = lefts[i];
      k.draw_size_icon(sizes[i]);
    }
  }

  // The row of the handicaps: none, then 2 to 9 stones.
  void draw_handicap_row() {
    options.layout_y = static_cast<std::int16_t>(options.layout_y + max_y * 3 / 20);
    bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::BOTTOM_TEXT);
    bgi::setcolor(k.display.max_colour);
    k.hide_pointer();
    bgi::outtextxy(20, options.layout_y, k.get_text(TEXT_HANDICAP_ROW));
    k.show_pointer();
    options.icon_x = 20;
    options.layout_y = static_cast<std::int16_t>(options.layout_y + scaled(53, aspect));
    // The centre of the first picture, from which take_click measures its columns.
    options.handicap_row_x = static_cast<std::int16_t>(options.icon_x + 15);
    // Half of the row's height of 42 after scaling: an aspect of 256 gives 21 lines on each side
    // of layout_y.
    auto hh = static_cast<std::int16_t>((42 * aspect / 2) / 256);
    options.handicap_row_top = static_cast<std::int16_t>(options.layout_y - hh);
    options.handicap_row_bottom = static_cast<std::int16_t>(options.layout_y + hh);
    k.draw_handicap_icon(0);
    // icon_x moves before each picture, so 2 is drawn at 86 and 9 at 548.
    for (int n = 2; n <= 9; ++n) {
      options.icon_x = static_cast<std::int16_t>(options.icon_x + 66);
      k.draw_handicap_icon(n);
    }
  }

  void draw_ok_button(bool pressed) {
    k.draw_button(k.get_text(TEXT_OK), static_cast<std::int16_t>(max_x / 2), ok_y, true, pressed);
  }

  // These first toggles switch the highlights on; choose_size and choose_handicap then rely on
  // exactly one of each being lit.
  void draw_present_choices() {
    k.toggle_size_highlight();
    k.toggle_handicap_highlight();
    ok_y = static_cast<std::int16_t>(max_y - 25);
    draw_ok_button(false);
  }

  // The first toggle must come before the assignment and the second after it, because the
  // highlight is placed from the stored size. The board itself is reset later, by
  // start_chosen_game.
  void choose_size(std::int16_t size) {
    if (size == k.board().board_size) return;
    k.toggle_size_highlight();
    k.board().board_size = size;
    k.toggle_size_highlight();
  }

  void choose_handicap(std::int16_t n) {
    if (n == k.game().handicap) return;
    k.toggle_handicap_highlight();
    k.game().handicap = n;
    k.toggle_handicap_highlight();
  }

  // One look at the pointer and, without a click, at the keyboard.
  void serve_input() {
    std::int16_t x = 0, y = 0;
    // Only the value 1 counts as a click. Without a mouse driver this call also polls the keys and
    // puts a plain key back, where the check below finds it.
    if (k.get_pointer_state(&x, &y) == 1) {
      take_click(x, y);
      // One press must count once; without this wait the next turn of the loop would take the held
      // button again.
      k.wait_for_no_button();
      return;
    }
    if (k.is_key_waiting()) take_key(k.get_key());
  }

  void take_click(int x, int y) {
    // The conversion to unsigned turns a y above the button into a large number, so one comparison
    // accepts just ok_y to ok_y + 7.
    if (static_cast<std::uint16_t>(y - ok_y) < 8 && std::abs(x - max_x / 2) < 40) {
      draw_ok_button(true);
      done = true;
    } else if (y > options.size_row_top && y < options.size_row_bottom + 10) {
      // The limits lie in the gaps between the pictures, which span 20 to 65, 110 to 175 and 230
      // to 325. A click beyond 345 chooses nothing.
      if (x <= 92)
        choose_size(9);
      else if (x <= 210)
        choose_size(13);
      else if (x <= 345)
        choose_size(19);
    } else if (y > options.handicap_row_top - 8 && y < options.handicap_row_bottom + 8) {
      // The bands are 66 wide and centred on the pictures. A click 232 to the right of
      // handicap_row_x gives 265 / 66 = 4, which means handicap 5 because 1 is skipped. The check
      // for column > 0 is needed since a small negative value would also divide to band 0.
      int column = x - options.handicap_row_x + 33;
      if (column > 0 && column / 66 < 9) {
        choose_handicap(static_cast<std::int16_t>(column / 66 == 0 ? 0 : column / 66 + 1));
      }
    }
  }

  // Q, W and E choose the boards, 0 and 2 to 9 the handicap.
  void take_key(std::uint8_t key) {
    // A key of 0 is the first half of a special key, handled last. Its second half must not come
    // back here as a plain key: 0x51, which steps the soft pointer down and right, is also the
    // letter Q and would choose the 9x9 board.
    if (key == 13) {
      draw_ok_button(true);
      done = true;
    } else if (key == 'q' || key == 'Q') {
      choose_size(9);
    } else if (key == 'w' || key == 'W') {
      choose_size(13);
    } else if (key == 'e' || key == 'E') {
      choose_size(19);
    } else if (key == '0' || (key >= '2' && key <= '9')) {
      choose_handicap(static_cast<std::int16_t>(key - '0'));
    } else if (key == 0) {
      // The pointer reads the whole key; with the mouse it is dropped.
      if (!k.pointer.has_mouse_driver)
        k.push_key(0);
      else
        k.get_key();
    }
  }

  // With a handicap the person may take the other side.
  void offer_side_exchange() {
    char black[12], white[12], message[160];
    k.get_player_names(black, white);
    // TEXT_KEEP_SIDES_QUESTION holds exactly two %s (FORMATTED_TEXTS, checked by load_texts).
    std::snprintf(message, sizeof message, k.get_text(TEXT_KEEP_SIDES_QUESTION), black, white);
    if (k.show_message_box(message, 0) == 1) {
      // This comes before the two flags are cleared because it reads them: with both already 0 it
      // would reverse human_colour even when two persons or two computers had been playing.
      k.assign_player_kinds();
      // Exchanging the sides means the person against the computer.
      k.board().two_humans = 0;
      k.game().computer_both_sides = 0;
      k.set_player_mode_marks();
    }
  }

  void start_chosen_game() {
    k.reset_board_for_size(1);
    k.draw_game_screen();
    k.shared_screen().abort_flag = 0;
    k.place_handicap_stones();
    // The handicap stones take up the first moves, so 5 stones make move 6 the first of the game,
    // and none makes it move 1.
    k.game().first_game_move = static_cast<std::int16_t>(k.game().handicap + 1);
    k.follow_side_to_move();
  }
};

}  // namespace

// Choices are written into the board and game settings as they are made, and the loop ends only by
// OK or Enter, so there is no way back to the old settings. The steps share the layout kept in
// options and must run in this order.
void Kestovan::run_new_game_dialog() {
  if (!pointer.has_mouse_driver) {
    set_pointer_limits(0, 0, display.max_x, display.max_y);
    // With 1 here poll_pointer_keys would swallow the letters, digits and Enter that take_key
    // waits for.
    key_pushback.drop_plain_keys = 0;
  }
  NewGameDialog dialog(*this);
  dialog.draw_frame_and_title();
  dialog.begin_drawing_choices();
  dialog.draw_size_row();
  dialog.draw_handicap_row();
  dialog.draw_present_choices();
  dialog.end_drawing_choices();
  while (!dialog.done) dialog.serve_input();
  wait_for_no_button();
  if (game().handicap != 0) dialog.offer_side_exchange();
  dialog.start_chosen_game();
  // From here the soft pointer's poll drops plain keys again; with a mouse driver the poll returns
  // before it reads this flag.
  key_pushback.drop_plain_keys = 1;
  ui.menu_bar_enabled = 1;
}

}  // namespace kestovan
